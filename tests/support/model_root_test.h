#pragma once

#include <gtest/gtest.h>

#include "graphics/cmodelnode.h"
#include "support/texmgr_window.h"

// A NullDevice window with a fresh model node "root", released and freed
// after each test.
class ModelRootTest : public NullTexMgrWindowTest {
protected:
    void SetUp() override
    {
        NullTexMgrWindowTest::SetUp();
        m_root = NewModelNode("root");
        ASSERT_NE(m_root, nullptr);
    }
    void TearDown() override
    {
        m_root->Release(0);
        DeleteModelNode(m_root);
        NullTexMgrWindowTest::TearDown();
    }

    CModelNode* m_root = nullptr;
};
