/*
 * Walks a packed label table from start to end with one running offset, checking the bytes left
 * before each read. Labels are gathered in table order, and the marker is picked from the scene
 * ids that follow each label's head. A record is judged only after its id list has been read, so
 * one cut short by the end of the table changes neither the labels nor the marker.
 */
#include "game/main/fieldmap/world_labels.h"

#include "system/debug_print.h"
#include "system/le_bytes.h"

stWorldLabels CollectWorldLabels(const uint8_t* table, int32_t bytes, uint32_t scene,
                                 WorldFlagTest flagSet)
{
    stWorldLabels out{};
    if (table == nullptr || bytes <= 0) {
        return out;
    }
    int32_t at = 0;
    for (int record = 0; record < stWorldLabels::kMaxRecords; ++record) {
        // An end record needs only its 2-byte x, so the full 12-byte head is asked for after x
        // proves non-zero.
        if (bytes - at < 2) {
            DebugPrint("t_world: the table ends without its end record (record %d)\n", record);
            break;
        }
        const uint8_t* head = table + at;
        const uint16_t x = ReadLE16(head);
        if (x == 0) {
            break;
        }
        if (bytes - at < stWorldLabels::kHeaderBytes) {
            DebugPrint("t_world: record %d runs past the end of the table, walk stopped\n", record);
            break;
        }
        stWorldLabel label{};
        label.x = x;
        label.y = ReadLE16(head + 2);
        label.town = ReadLE16(head + 4);
        label.type = ReadLE16(head + 6);
        label.yOffset = static_cast<int16_t>(ReadLE16(head + 8));
        label.flag = ReadLE16(head + 10);
        at += stWorldLabels::kHeaderBytes;
        const bool shown = label.flag == 0 || (flagSet != nullptr && flagSet(label.flag));
        bool ended = false;
        bool overrun = false;
        bool here = false;
        for (int n = 0; n < stWorldLabels::kMaxScenes; ++n) {
            if (bytes - at < 4) {
                overrun = true;
                break;
            }
            const uint32_t id = ReadLE32(table + at);
            // A record with two scenes takes 12 + 3 * 4 = 24 bytes, the closing 0 included.
            at += 4;
            if (id == 0) {
                ended = true;
                break;
            }
            here = here || (id == scene && shown);
        }
        if (overrun) {
            DebugPrint("t_world: record %d runs past the end of the table, walk stopped\n", record);
            break;
        }
        if (here) {
            out.markerX = label.x;
            out.markerY = label.y;
        }
        if (!ended) {
            DebugPrint("t_world: record %d lists more than %d scenes, the rest is read as the "
                       "next record\n",
                       record, stWorldLabels::kMaxScenes);
        }
        // The walk goes on once the 65 labels are full, because a later record may still place the
        // marker.
        if (out.count < stWorldLabels::kMaxLabels) {
            out.labels[out.count++] = label;
        }
    }
    return out;
}
