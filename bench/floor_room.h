#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device_root.h"
#include "graphics/cmodelnode.h"
#include "graphics/it3_reader.h"
#include "support/cclm_builder.h"
#include "support/room_writer.h"
#include "system/cmatrix.h"

// The collision benchmarks' map: a 20,000-triangle floor of 4-unit squares
// with a little relief, in ten ground nodes (room_writer.h), written as an
// ".it3" file with its "ATRE" box trees (tree.it3) and without them
// (parts.it3), both loaded, listed and placed at kPlace on the null device.
class FloorRoom : public DeviceRoot {
public:
    static constexpr int32_t kTriangles = 20000;
    static constexpr float kCell = 4.0f;
    static inline const CVector kPlace{50.0f, -20.0f, 3.0f};

    explicit FloorRoom(const char* prefix) : DeviceRoot(prefix, 128 * 1024 * 1024)
    {
        if (Window() == nullptr) {
            return;
        }
        Window()->SetModelDir("data/model/");
        CCLmBuilder pack;
        pack.Raw("tree.it3", Write(true));
        pack.Raw("parts.it3", Write(false));
        MountPack("model.bcc", pack.Build());
        m_tree = Load("tree.it3");
        m_parts = Load("parts.it3");
    }
    ~FloorRoom()
    {
        for (CModelNode* root : {m_tree, m_parts}) {
            if (root != nullptr) {
                root->Release(0);
                DeleteModelNode(root);
            }
        }
    }
    bool Loaded() const { return Ready() && m_tree != nullptr && m_parts != nullptr; }

    // `count` points over the floor's middle (300 across), `lift` to
    // `lift` + `spread` above kPlace, the same for the same seed.
    static std::vector<CVector> Scatter(int32_t count, uint32_t seed, float lift, float spread)
    {
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
        };
        std::vector<CVector> points;
        for (int32_t i = 0; i < count; ++i) {
            const float x = kPlace.x + (next() - 0.5f) * 300.0f;
            const float y = kPlace.y + (next() - 0.5f) * 300.0f;
            points.emplace_back(x, y, kPlace.z + lift + next() * spread);
        }
        return points;
    }

    CModelNode* m_tree = nullptr;
    CModelNode* m_parts = nullptr;

private:
    static std::string Write(bool boxTree)
    {
        stRoomOptions options;
        options.boxTree = boxTree;
        const std::vector<uint8_t> bytes =
            room::Write(room::GridFloor(kTriangles, kCell), options).Bytes();
        return std::string(bytes.begin(), bytes.end());
    }
    static CModelNode* Load(const char* file)
    {
        CModelNode* root = NewModelNode(file);
        if (root == nullptr) {
            return nullptr;
        }
        if (LoadIt3(root, file, 0, 0, 0, 0, 0, 0, 0) != 1 ||
            root->BuildNodeLists(nullptr, 0, 0, 0) != 1) {
            root->Release(0);
            DeleteModelNode(root);
            return nullptr;
        }
        root->Update(MakeTranslateMatrix(kPlace.x, kPlace.y, kPlace.z), nullptr, nullptr, 0,
                     nullptr, 0);
        return root;
    }
};
