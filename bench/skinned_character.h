#pragma once

// The skinned character the model benchmarks load: a 60-bone Bip01 tree,
// each bone with 40-key position, rotation and scale tracks, and a mesh of
// a quad per bone skinned by palette, 8 bones a pack, drawn with render
// type 0. Vertex bone words are the shader's register offsets, 3 + 3 x
// palette slot.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "device_root.h"
#include "graphics/cmaterial.h"
#include "graphics/cmodelnode.h"
#include "graphics/it3_reader.h"
#include "graphics/key_tcb.h"
#include "support/cclm_builder.h"
#include "support/it3_chunk_builders.h"
#include "support/it3_motion_writer.h"

namespace {

constexpr int32_t kBones = 60;
constexpr int32_t kKeys = 40;
constexpr int32_t kKeyStep = 2; // frames between keys
constexpr int32_t kBonesPerPack = 8;

std::string NumberedName(const char* format, int32_t a, int32_t b = 0)
{
    char name[32];
    std::snprintf(name, sizeof(name), format, a, b);
    return name;
}

std::string BoneName(int32_t i)
{
    return i == 0 ? std::string("Bip01") : NumberedName("Bip01 B%02d", i);
}

// Bone i's children in a binary tree.
std::vector<std::string> BoneChildren(int32_t i)
{
    std::vector<std::string> names;
    for (int32_t c : {2 * i + 1, 2 * i + 2}) {
        if (c < kBones) {
            names.push_back(BoneName(c));
        }
    }
    return names;
}

It3Tracks BoneTracks(int32_t bone)
{
    It3Tracks tracks;
    const float phase = static_cast<float>(bone) * 0.37f;
    for (int32_t k = 0; k < kKeys; ++k) {
        const float s = std::sin(static_cast<float>(k) * 0.3f + phase);
        const int32_t time = k * kKeyStep;
        stIt3Key pos;
        pos.time = time;
        pos.value.Set4(0.1f * s, 1.0f, 0.05f * s, 0.0f);
        stIt3Key rot;
        rot.time = time;
        rot.value.Set4(0.0f, 0.0f, std::sin(0.2f * s), std::cos(0.2f * s));
        stIt3Key scale;
        scale.time = time;
        scale.value.Set4(1.0f + 0.01f * s, 1.0f, 1.0f, 0.0f);
        for (stIt3Key* key : {&pos, &rot, &scale}) {
            key->flags = kKeyLinear;
        }
        tracks[0].push_back(pos);
        tracks[1].push_back(rot);
        tracks[2].push_back(scale);
    }
    return tracks;
}

// A quad per bone, weighted whole on it, 8 bones a pack.
std::vector<stIt3SkinPack> SkinPacks()
{
    std::vector<stIt3SkinPack> packs;
    for (int32_t first = 0; first < kBones; first += kBonesPerPack) {
        stIt3SkinPack pack;
        for (int32_t b = first; b < kBones && b < first + kBonesPerPack; ++b) {
            const auto base = static_cast<uint32_t>(pack.vertices.size());
            for (int32_t corner = 0; corner < 4; ++corner) {
                CVertex v;
                v.m_pos.Set4(static_cast<float>(corner & 1), static_cast<float>(b),
                             static_cast<float>(corner >> 1), 1.0f);
                v.m_normal.Set4(0.0f, 0.0f, -1.0f, 1.0f);
                v.m_color.Set4(1.0f, 1.0f, 1.0f, 1.0f);
                v.m_bone.Set4(static_cast<float>(3 + 3 * (b - first)), 0.0f, 0.0f, 0.0f);
                v.m_weight.Set4(1.0f, 0.0f, 0.0f, 0.0f);
                pack.vertices.push_back(v);
            }
            pack.indices.insert(pack.indices.end(),
                                {base, base + 1, base + 2, base + 1, base + 3, base + 2});
            pack.paletteBones.push_back(b);
        }
        packs.push_back(pack);
    }
    return packs;
}

std::vector<uint8_t> CharacterFile()
{
    It3Writer w;
    WriteNodeInfo(w, "root", MakeIdentityMatrix());
    w.Children({"Bip01", "skin"});
    // The bones in the order the reader takes them: each node, then its
    // children's subtrees.
    const auto bone = [&](auto& self, int32_t i) -> void {
        WriteNodeInfo(w, BoneName(i), MakeTranslateMatrix(0.0f, 1.0f, 0.0f),
                      CModelNode::kFlagAnimated);
        const std::vector<std::string> children = BoneChildren(i);
        if (!children.empty()) {
            w.Children(children);
        }
        WriteKeyTracks(w, "KAN6", BoneTracks(i));
        for (int32_t c : {2 * i + 1, 2 * i + 2}) {
            if (c < kBones) {
                self(self, c);
            }
        }
    };
    bone(bone, 0);
    WriteNodeInfo(w, "skin", MakeIdentityMatrix());
    w.Chunk("RTYP", it3chunk::RenderType(0));
    CMaterial material;
    material.InitFlags();
    w.Chunk("MAT3", it3chunk::Materials({material}, false));
    WriteSkinnedPacks(w, SkinPacks());
    std::vector<std::string> bones;
    for (int32_t i = 0; i < kBones; ++i) {
        bones.push_back(BoneName(i));
    }
    WriteBoneSet(w, "Bip01_Body", bones, {"Bip01"});
    return w.Bytes();
}

// Mounts the character and `map` as "character.it3" and "map.it3" in one
// pack that the root's model folder reads.
void MountCharacterAndMap(DeviceRoot& root, const std::vector<uint8_t>& map)
{
    if (root.Window() == nullptr) {
        return;
    }
    root.Window()->SetModelDir("data/model/");
    const std::vector<uint8_t> character = CharacterFile();
    CCLmBuilder pack;
    pack.Raw("character.it3", std::string(character.begin(), character.end()));
    pack.Raw("map.it3", std::string(map.begin(), map.end()));
    root.MountPack("model.bcc", pack.Build());
}

// Loads a model and readies it as a scene does. Null when it did not load.
CModelNode* LoadReady(const char* file)
{
    CModelNode* root = NewModelNode(file);
    if (root == nullptr) {
        return nullptr;
    }
    bool ready = LoadIt3(root, file, 0, 0, 0, 0, 0, 0, 0) == 1 && root->SetupHierarchy() == 1;
    if (ready) {
        root->PrepareMeshParts(1, 0, 0);
        ready = root->BuildNodeLists(nullptr, 0, 0, 0) == 1;
    }
    if (!ready) {
        root->Release(0);
        DeleteModelNode(root);
        return nullptr;
    }
    root->ClearFlags2(CModelNode::kFlag2Static);
    return root;
}

} // namespace
