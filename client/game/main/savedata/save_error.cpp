/*
 * Turns a failed save or load into dialogs. MakeSaveErrorTexts picks up to three texts from the
 * operation type and the error code and shows nothing itself. ShowSaveError then puts them up in
 * order: the report, the offer to erase, the question whether to give up or go on. A text left
 * empty skips its dialog, and accepting the erase offer ends the sequence with 2.
 */
#include "game/main/cglobal.h"
#include "game/main/savedata/save_interface.h"
#include "system/debug_print.h"

// The reports and questions of the save interface's errors.

namespace {

constexpr const char* kSystemData = "#1CSystem Data#0C";
constexpr const char* kSaveData = "#1CSave Data#0C";
constexpr const char* kFailedSystemLoad = "Failed to load the #1CSystem Data#0C.";
constexpr const char* kRecordsUnread = "#1CRECORD#0C and#1COPTION#0C data\ncould not be read\n";
// A question this short is not asked.
constexpr size_t kShortestQuestion = 3;

bool IsMissing(int code)
{
    return code == -1 || code == -64;
}

bool IsSystemSave(int type)
{
    return type == 2 || type == 4;
}

} // namespace

stSaveErrorTexts MakeSaveErrorTexts(int type, int code)
{
    stSaveErrorTexts texts;
    // A system data that is not there yet, read at start-up: the game goes
    // on silently.
    if ((type == 3 || type == 5) && IsMissing(code)) {
        return texts;
    }
    std::string& report = texts.report;
    switch (type) {
    case 0:
        report = "Failed to save.";
        break;
    case 1:
        report = "Failed to load.";
        break;
    case 2:
    case 4:
        report = "Failed to save the #1CSystem Data#0C.";
        break;
    case 3:
    case 5:
    case 6:
    case 7:
        report = kFailedSystemLoad;
        break;
    default:
        break;
    }
    if (!report.empty()) {
        report += '\n';
    }
    // The code adds the second line of the report: type 2 with code -64 gives the failed-save
    // line, a line break and the missing-file line.
    switch (code) {
    case -2048:
    case -512:
    case -32:
    case -16:
    case -8:
    case -2:
        report += "Failed to access the File.";
        break;
    case -64:
    case -1:
        report += "Cannot find file ";
        report += type == 0 || type == 1 ? kSaveData : kSystemData;
        break;
    case -4:
        break;
    default:
        // An unlisted code has no second line, so the line break added above is taken off again.
        if (!report.empty()) {
            report.pop_back();
        }
        break;
    }

    // Only saves of the system data offer to erase, and only for -32 or -4; both offers open the
    // same way and differ in the explanation.
    if (IsSystemSave(type) && code == -32) {
        texts.erase = "To save the #1CSystem Data#0C\nyou need to erase the damaged data.\n"
                      "Open the Save Data erasing screen?";
    } else if (IsSystemSave(type) && code == -4) {
        texts.erase = "Open the Save Data erasing screen?";
    }

    switch (type) {
    case 0:
        texts.question = "Quit saving?";
        break;
    case 1:
        texts.question = "Quit loading?";
        break;
    case 2:
    case 4:
        texts.question = "#1CRECORD#0C information and#1COPTION#0C information will not be "
                         "stored, but\nquit saving the #1CSystem Data#0C?\x81\x40";
        break;
    case 3:
    case 5:
        texts.question = std::string(kRecordsUnread) + "Start the game anyway?";
        break;
    case 6:
    case 7:
        texts.question = std::string(kRecordsUnread) + "Continue the game anyway?";
        break;
    default:
        break;
    }
    return texts;
}

int CSSaveData::ShowSaveError(int type, int code, int ask)
{
    DebugPrint("ErrorMessage1 %d %d %d\n", type, code, ask);
    CGlobal& g = *g_pGlobal;
    const stSaveErrorTexts texts = MakeSaveErrorTexts(type, code);
    if (texts.report.size() > 1) {
        g.ShowReport(texts.report.c_str(), 0, 0, 0, 0);
    }
    // The offer comes before `ask` is looked at, so a caller passing 0 can still get 2.
    if (!texts.erase.empty() &&
        g.ConfirmYesNo(1, texts.erase.c_str(), &CGlobal::DrawPlainBackdrop, -1, 0, 0) == 1) {
        return 2;
    }
    if (ask == 0) {
        return 0;
    }
    // A type outside 0 to 7 leaves the question empty; the answer is then 1, the same as a yes.
    if (texts.question.size() <= kShortestQuestion) {
        return 1;
    }
    return g.ConfirmYesNo(1, texts.question.c_str(), &CGlobal::DrawPlainBackdrop, -1, 0, 0) == 1
               ? 1
               : 0;
}
