#pragma once

#include <cstdint>

// The field's logic steps as the fake clock gives them: 33, 33, 34 ms.
class ProcessSteps {
public:
    float Next()
    {
        static constexpr float kSteps[3] = {33.0f, 33.0f, 34.0f};
        const float step = kSteps[m_index];
        m_index = (m_index + 1) % 3;
        return step;
    }

private:
    int m_index = 0;
};
