#include "app/unit1.h"

// Alt+1 to Alt+7, in the order the combinations were added.
void TForm1::SysHotKey1HotKey(TObject*, int Index) {
  switch (Index) {
    case 0: TrayIcon1Click(TrayIcon1); break;
    case 1: Standby1Click(Standby1); break;
    case 2: LogOffClick(LogOff); break;
    case 3: RestartClick(Restart); break;
    case 4: Reboot1Click(Reboot1); break;
    case 5: Shutdown2Click(Shutdown2); break;
    case 6: MSDOS1Click(MSDOS1); break;
    default: break;
  }
}
