# Debian packages the project needs; sourced by scripts/build and scripts/test.
SORVIA_BUILD_PACKAGES=(
    cmake ninja-build g++ pkg-config ccache
    juce-modules-source juce-modules-source-data
    libasound2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev
    libflac-dev libvorbis-dev libogg-dev
    libjack-jackd2-dev  # the standalone program's JACK support (libjack itself is opened at run time)
)
SORVIA_TEST_PACKAGES=(
    libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
    sox  # the render speed comparison (benchmarks)
    ardour jackd2  # Sorvia in a real DAW, headless (tests/daw), and the standalone program's test
    lv2-dev sordi lilv-utils  # lv2_validate (with the LV2 vocabularies it checks against) and lv2ls
    x11-utils  # xwininfo: the standalone test finds the program's window
    chromium chromium-driver python3-selenium  # the musician's guide in a browser (tests/guide)
)
# clang with its sanitizer and libFuzzer runtimes; llvm's symbolizer puts lines in the reports.
SORVIA_SANITIZER_PACKAGES=(
    clang libclang-rt-14-dev llvm
)
# The Windows cross-build (scripts/build-windows) and its tests under Wine (scripts/test-windows).
SORVIA_WINDOWS_PACKAGES=(
    g++-mingw-w64-x86-64-posix libz-mingw-w64-dev binutils-mingw-w64-x86-64
)
SORVIA_WINE_PACKAGES=(
    wine64 libgtest-dev xvfb xauth
)

# Installs only what is missing (apt-get update first), so a ready machine is not touched.
sorvia_install_packages() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# One build folder for both commands: the second reuses what the first compiled.
SORVIA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SORVIA_BUILD_DIR="${SORVIA_BUILD_DIR:-$SORVIA_ROOT/build}"
# The Windows cross-build's own folder, and where a build folder holds the plug-in bundle.
SORVIA_WINDOWS_BUILD_DIR="${SORVIA_WINDOWS_BUILD_DIR:-$SORVIA_ROOT/build-windows}"
SORVIA_BUNDLE_PATH=Source/Sorvia_artefacts/Release/VST3/Sorvia.vst3 # inside either build folder
SORVIA_LV2_BUNDLE_PATH=Source/Sorvia_artefacts/Release/LV2/Sorvia.lv2 # inside the Linux one
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# Paths below the checkout are hashed relative to it, so a fresh clone elsewhere (CI) hits the cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$SORVIA_ROOT}"

sorvia_configure() {
    cmake -S "$SORVIA_ROOT" -B "$SORVIA_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
}
