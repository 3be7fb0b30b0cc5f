; What the installer and the uninstaller check before they change anything, so that neither loses
; what a player made (included by CPack's script, cmake/Installer.cmake). A refusal says why in a
; message box and ends the run; a silent run (/S) shows no box and ends with its own exit code,
; beside NSIS's 1 (cancelled) and 2 (stopped by the script).
!define FOLDER_NOT_EMPTY 3
!define GAME_RUNNING 4
!define UNINSTALL_FAILED 5

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\zvezdolov"

; An upgrade goes where the installation it replaces is: the folder of the uninstaller that the
; entry names (NSIS drops the quotes and the uninstaller's name). /D= and the folder page still
; choose another.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "UninstallString"

; The installation that this one replaces: its uninstaller and folder, or empty when there is
; none (an entry whose uninstaller is gone names nothing left to replace).
Var OldUninstaller
Var OldFolder

!macro REFUSE status message
  MessageBox MB_OK|MB_ICONSTOP "${message}" /SD IDOK
  SetErrorLevel ${status}
  Abort
!macroend

; Windows opens no running program's file for writing, whoever started it and from where; nor
; does Wine. A game that is running would keep its file through the uninstall, and the install
; could not replace it.
!macro REFUSE_IF_GAME_RUNS prefix
Function ${prefix}RefuseIfGameRuns
  Exch $0
  Push $1
  IfFileExists "$0\zvezdolov.exe" 0 free
  ClearErrors
  FileOpen $1 "$0\zvezdolov.exe" a
  IfErrors 0 close
  !insertmacro REFUSE ${GAME_RUNNING} \
    "ЗВЕЗДОЛОВ запущен из папки $0.$\nЗакройте игру и запустите программу снова: пока ничего не изменено."
close:
  FileClose $1
free:
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro REFUSE_IF_GAME_RUNS ""
!insertmacro REFUSE_IF_GAME_RUNS "un."

Function FindOldInstallation
  StrCpy $OldUninstaller ""
  StrCpy $OldFolder ""
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "UninstallString"
  ; The entry names the uninstaller in quotes.
  StrCpy $1 $0 1
  StrCmp $1 '"' 0 +3
    StrCpy $0 $0 "" 1
    StrCpy $0 $0 -1
  IfFileExists $0 0 done
  StrCpy $OldUninstaller $0
  GetFullPathName $OldFolder "$0\.."
done:
FunctionEnd

; Whatever the folder holds was put there by someone else, unless it is the installation being
; replaced: a portable copy and its player's settings, or any file of the same name as one of
; the game's. An empty folder, or one that does not exist, is taken.
Function RefuseAFolderInUse
  StrCmp $INSTDIR $OldFolder done
  FindFirst $0 $1 "$INSTDIR\*"
next:
  StrCmp $1 "" empty
  StrCmp $1 "." +3
  StrCmp $1 ".." +2
  Goto used
  FindNext $0 $1
  Goto next
used:
  FindClose $0
  !insertmacro REFUSE ${FOLDER_NOT_EMPTY} \
    "В папке $INSTDIR уже есть файлы: программа установки не пишет поверх того, что положила туда не она (например, переносной копии игры с её настройками).$\nВыберите пустую или новую папку."
empty:
  FindClose $0
done:
FunctionEnd

; Removes the installation being replaced with its own uninstaller, run in its folder
; (_?=: not from a copy, so that its exit code is its own), and then the uninstaller, which
; cannot remove the file it runs from. Nothing is installed unless it succeeded.
Function RemoveOldInstallation
  StrCmp $OldUninstaller "" done
  ClearErrors
  ExecWait '"$OldUninstaller" /S _?=$OldFolder' $0
  IfErrors failed
  StrCmp $0 0 0 failed
  IfFileExists "$OldFolder\zvezdolov.exe" failed
  Delete $OldUninstaller
  RMDir $OldFolder
  Goto done
failed:
  RMDir $INSTDIR
  !insertmacro REFUSE ${UNINSTALL_FAILED} \
    "Прежняя версия в папке $OldFolder не удалена (код $0), и установка остановлена."
done:
FunctionEnd

Function BeforeInstall
  Call FindOldInstallation
  Call RefuseAFolderInUse
  StrCmp $OldFolder "" +3
    Push $OldFolder
    Call RefuseIfGameRuns
  Call RemoveOldInstallation
FunctionEnd

Function un.BeforeUninstall
  Push $INSTDIR
  Call un.RefuseIfGameRuns
FunctionEnd
