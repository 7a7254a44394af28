// The viewer: one window whose "Load Map" button loads .\testdata\desert.tmx below the working
// directory. It reads no command line; the exit status is non-zero when the start failed.

#include "app/Application.hpp"
#include "app/MessageService.hpp"
#include "app/ViewerParts.hpp"
#include "app/frmMain.hpp"

int main()
{
    const auto messages = app::CreateSdlMessageService();
    app::TApplication application(*messages);
    app::TViewerParts parts;
    app::TMainFrm MainFrm(application, parts);
    return application.Run(MainFrm);
}
