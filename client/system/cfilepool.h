#pragma once

// The file pool of loaded single files. Until it is built it holds no files:
// Init and Clear say once that there is nothing to do.
class CFilePool {
public:
    void Init();
    void Clear();
};
