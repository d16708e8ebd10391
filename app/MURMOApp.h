#pragma once
// The application: start-up and exit of the editor.
#include "framework/WinApp.h"

class CMURMOApp : public CWinApp {
public:
    CMURMOApp();
    ~CMURMOApp() override;

    bool InitInstance() override;
    int ExitInstance() override;

    void OnAppAbout();
};

extern CMURMOApp theApp;
