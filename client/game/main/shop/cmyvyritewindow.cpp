#include "game/main/shop/cmyvyritewindow.h"

CMyVyriteWindow* CMyVyriteWindow::s_pShopWindow = nullptr;
