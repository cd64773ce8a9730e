#pragma once

// The scenario commands' names by opcode; null where no command is.
extern const char* const kScriptCommandNames[256];
