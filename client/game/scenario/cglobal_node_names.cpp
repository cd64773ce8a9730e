// Model node names as scripts and effects look them up (the loaders strip a
// code character, the line feed, from every name of a model tree), and the
// alpha and visible byte of a node or subtree.
#include <algorithm>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/scenario/script_alert.h"
#include "graphics/cmodelnode.h"

void CGlobal::ScpRemoveCodeFromNodeName(CModelNode* node, char code)
{
    if (node == nullptr) {
        return;
    }
    char name[CModelNode::kNameBytes];
    int length = 0;
    bool tooLong = false;
    for (int i = 0; i < CModelNode::kNameBytes && node->m_name[i] != '\0'; ++i) {
        if (node->m_name[i] == code) {
            continue;
        }
        if (length == CModelNode::kNameBytes - 1) {
            tooLong = true;
            break;
        }
        name[length++] = node->m_name[i];
    }
    if (tooLong) {
        ScriptAlert("CGlobal::ScpRemoveCodeFromNodeName", "NodeName is too longer\n");
    }
    name[length] = '\0';
    std::memcpy(node->m_name, name, static_cast<size_t>(length) + 1);
    for (int i = 0; i < node->m_numchild; ++i) {
        ScpRemoveCodeFromNodeName(node->m_child[i], code);
    }
}

float CGlobal::SetNodeAlpha(CModelNode* node, float alpha, uint8_t subtree)
{
    if (node == nullptr) {
        return 0.0f;
    }
    node->m_alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (subtree != 0) {
        for (int i = 0; i < node->m_numchild; ++i) {
            SetNodeAlpha(node->m_child[i], alpha, 1);
        }
    }
    return node->m_alpha;
}

uint8_t CGlobal::SetNodeVisible(CModelNode* node, uint8_t visible, uint8_t subtree)
{
    if (node == nullptr) {
        return 0;
    }
    node->m_visible = visible != 0 ? 1 : 0;
    if (subtree != 0) {
        for (int i = 0; i < node->m_numchild; ++i) {
            SetNodeVisible(node->m_child[i], visible, 1);
        }
    }
    return node->m_visible;
}
