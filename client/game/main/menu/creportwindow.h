#pragma once

#include "game/main/menu/cmessagewindow.h"

// The report popup of prompts, reports and the title.
class CReportWindow : public CMessageWindow {};
