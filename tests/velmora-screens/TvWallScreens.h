// The TV-wall page of the screens probe: the hall's wall with every tool panel
// and dialog the operator opens from it, the plan pages, the plan tour and its
// chooser, each judged as a screen (ProbeSteps.h).
#pragma once

class CMainDlg;

// The devices of the world are added and online (the device page did it).
void TvWallScreens(CMainDlg* dlg);
