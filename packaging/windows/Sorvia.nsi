; The Windows installer: puts Sorvia.vst3 into the 64-bit Common Files VST3 folder, where every
; VST3 host looks, and registers an uninstaller under "Apps & features". The uninstaller removes
; the bundle and its own entry only: the user's presets in %APPDATA% are never touched.
;
; makensis -DVERSION=1.2.3 -DBUNDLE=<Sorvia.vst3 folder> -DLICENSE_FILE=<LICENSE>
;          -DBUNDLE_SIZE_KB=<size> -DOUTFILE=<setup.exe> -DGUIDE=<guide folder> Sorvia.nsi
; The musician's guide goes beside the uninstaller, with a link in the Start menu.
; Silent use: setup.exe /S, and the uninstaller with /S.

Unicode true
; Wine and 64-bit Windows run it natively, so it sees the 64-bit folders and registry.
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel admin

!define PRODUCT "Sorvia"
!define PUBLISHER "Tolvar Audio"
!define WEBSITE "https://tolvar-audio.example"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define VST3_FOLDER "$COMMONFILES64\VST3"
!define BUNDLE_FOLDER "${VST3_FOLDER}\${PRODUCT}.vst3"
; The uninstaller lives outside the VST3 folder, which hosts scan.
!define PUBLISHER_FOLDER "$PROGRAMFILES64\${PUBLISHER}"
!define UNINSTALLER_FOLDER "${PUBLISHER_FOLDER}\${PRODUCT}"
!define UNINSTALLER "${UNINSTALLER_FOLDER}\Uninstall ${PRODUCT}.exe"
!define GUIDE_FOLDER "${UNINSTALLER_FOLDER}\Guide"
!define START_MENU_FOLDER "$SMPROGRAMS\${PRODUCT}"
!define GUIDE_LINK "${START_MENU_FOLDER}\${PRODUCT} Guide.lnk"

Name "${PRODUCT} ${VERSION}"
Caption "${PRODUCT} ${VERSION} Setup"
OutFile "${OUTFILE}"
InstallDir "${VST3_FOLDER}"
BrandingText "${PUBLISHER}"
LicenseData "${LICENSE_FILE}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} installer"
VIAddVersionKey "LegalCopyright" "${PUBLISHER}, GNU GPL version 3"

Page license
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Sorvia.vst3"
    SetShellVarContext all
    ; An older bundle's files must not linger beside the new ones.
    RMDir /r "${BUNDLE_FOLDER}"
    SetOutPath "${BUNDLE_FOLDER}"
    File /r "${BUNDLE}\*"

    CreateDirectory "${UNINSTALLER_FOLDER}"
    WriteUninstaller "${UNINSTALLER}"
    RMDir /r "${GUIDE_FOLDER}"
    SetOutPath "${GUIDE_FOLDER}"
    File /r "${GUIDE}\*"
    CreateDirectory "${START_MENU_FOLDER}"
    CreateShortcut "${GUIDE_LINK}" "${GUIDE_FOLDER}\index.html"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${WEBSITE}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "${BUNDLE_FOLDER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"${UNINSTALLER}"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"${UNINSTALLER}" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${BUNDLE_SIZE_KB}
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    RMDir /r "${BUNDLE_FOLDER}"
    RMDir /r "${GUIDE_FOLDER}"
    Delete "${GUIDE_LINK}"
    RMDir "${START_MENU_FOLDER}"
    Delete "${UNINSTALLER}"
    ; Only when empty: other products of the publisher may share the folder.
    RMDir "${UNINSTALLER_FOLDER}"
    RMDir "${PUBLISHER_FOLDER}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
