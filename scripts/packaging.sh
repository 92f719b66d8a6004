# Turns Release builds into the packages a musician installs; sourced (after packages.sh) by
# scripts/release, which builds afresh, and scripts/test-packages, which reuses scripts/test's builds.
SORVIA_PACKAGING_PACKAGES=(
    dpkg-dev lintian nsis
    desktop-file-utils appstream  # the desktop entry's and metainfo's validators
)
SORVIA_VERSION="$(tr -d '[:space:]' < "$SORVIA_ROOT/VERSION")"
# Every package's files carry the time of the last commit: the same sources give the same archives.
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git -C "$SORVIA_ROOT" log -1 --format=%ct 2>/dev/null || date +%s)}"

sorvia_deb_name() { echo "sorvia_${SORVIA_VERSION}_$(dpkg --print-architecture).deb"; }
sorvia_tarball_name() { echo "Sorvia-$SORVIA_VERSION-linux-x86_64.tar.gz"; }
sorvia_installer_name() { echo "Sorvia-$SORVIA_VERSION-windows-x64-setup.exe"; }
sorvia_zip_name() { echo "Sorvia-$SORVIA_VERSION-windows-x64.zip"; }

# An archive of one folder, owned by nobody in particular, in a stable order and time.
archive_folder() {
    local parent="$1" folder="$2" archive="$3"
    case "$archive" in
    *.tar.gz)
        tar -C "$parent" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
            -cf - "$folder" | gzip -9n > "$archive"
        ;;
    *.zip)
        (cd "$parent" && cmake -E tar cf "$archive" --format=zip \
            --mtime="$(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S UTC')" "$folder")
        ;;
    esac
}

# The absolute path of a folder, made if missing.
absolute_folder() {
    mkdir -p "$1"
    (cd "$1" && pwd)
}

# The .deb (CPack) and the tarball, from a configured Release build folder, into out/.
sorvia_package_linux() {
    local build out
    build="$(absolute_folder "$1")"
    out="$(absolute_folder "$2")"
    local work="$build/packaging/work"
    rm -rf "$work"
    mkdir -p "$work"
    cmake --build "$build" --target Sorvia_VST3 Sorvia_LV2 Sorvia_Standalone sorvia-render SorviaPackageDocs \
        SorviaGuide
    (cd "$build" && cpack -G DEB -B "$work/deb" > "$work/cpack.log") || { cat "$work/cpack.log"; return 1; }
    mv "$work/deb/$(sorvia_deb_name)" "$out/"

    # The tarball holds the same stripped files as the .deb.
    local staged="$work/staged" folder="Sorvia-$SORVIA_VERSION-linux-x86_64"
    cmake --install "$build" --prefix "$staged" --strip > /dev/null
    mkdir -p "$work/$folder"
    cp -R "$staged/lib/vst3/Sorvia.vst3" "$staged/lib/lv2/Sorvia.lv2" "$staged/bin/sorvia" "$staged/bin/sorvia-render" \
        "$work/$folder/"
    cp -R "$staged/share/doc/sorvia/guide" "$work/$folder/" # the musician's guide
    cp "$SORVIA_ROOT/LICENSE" "$SORVIA_ROOT/packaging/linux/INSTALL.txt" "$work/$folder/"
    archive_folder "$work" "$folder" "$out/$(sorvia_tarball_name)"
}

# The installer (NSIS) and the zip, from a Windows Release build folder, into out/; the installer
# carries the musician's guide written by a Linux build (its guide/ folder, the third argument).
sorvia_package_windows() {
    local build out guide
    build="$(absolute_folder "$1")"
    out="$(absolute_folder "$2")"
    guide="$(cd "$3" && pwd)"
    local bundle="$build/$SORVIA_BUNDLE_PATH" work="$build/packaging/work"
    local folder="Sorvia-$SORVIA_VERSION-windows-x64"
    rm -rf "$work"
    mkdir -p "$work/$folder"
    # makensis reads the paths from the script's own folder: all of them are absolute.
    makensis -V2 -DVERSION="$SORVIA_VERSION" -DBUNDLE="$bundle" -DLICENSE_FILE="$SORVIA_ROOT/LICENSE" \
        -DBUNDLE_SIZE_KB="$(du -sk "$bundle" | cut -f1)" -DOUTFILE="$out/$(sorvia_installer_name)" \
        -DGUIDE="$guide" \
        "$SORVIA_ROOT/packaging/windows/Sorvia.nsi"
    cp -R "$bundle" "$SORVIA_ROOT/LICENSE" "$work/$folder/"
    archive_folder "$work" "$folder" "$out/$(sorvia_zip_name)"
}
