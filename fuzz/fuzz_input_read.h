#pragma once

// How a harness tells the seed replay that its reader took the input: it
// calls MarkFuzzInputRead once the reader accepted the bytes (a table passed
// its check, a file loaded, a record was found). The seed replay fails on a
// seed no harness call marked, so a harness whose input never reaches its
// reader (a refused path, a changed format) cannot pass for one that fuzzes.
// Under libFuzzer the count is kept and never looked at.
inline int g_nFuzzInputsRead = 0;

inline void MarkFuzzInputRead(bool read = true)
{
    if (read) {
        ++g_nFuzzInputsRead;
    }
}
