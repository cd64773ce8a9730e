#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/main/menu/credraw.h"

// A window that writes each list call into a shared log as "<name>.<call>"
// and carries a work block of its own.
class RecordingWindow : public CRedraw {
public:
    RecordingWindow(std::string name, std::vector<std::string>* log, bool pooled = false)
        : m_name(std::move(name)), m_log(log), m_pooledAnswer(pooled)
    {
        m_ = &m_work;
    }

    void Release() override { Note("Release"); }
    void Redraw() override { Note("Redraw"); }
    void Update() override { Note("Update"); }
    void Control() override { Note("Control"); }
    int IsPooled() override { return m_pooledAnswer ? 1 : 0; }
    int Restore() override
    {
        Note("Restore");
        return m_restoreAnswer;
    }
    void ReleaseResources() override { Note("ReleaseResources"); }

    std::string m_name;
    std::vector<std::string>* m_log;
    bool m_pooledAnswer;
    int m_restoreAnswer = 1;
    CWindowWork m_work{};

private:
    void Note(const char* call) { m_log->push_back(m_name + "." + call); }
};
