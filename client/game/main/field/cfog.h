#pragma once

// The field's fog control. Until the field is built it has no fog: Init logs
// that it did nothing.
class CFog {
public:
    void Init();
};
