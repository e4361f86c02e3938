# Sourced. The builds and packages that CI makes, each by a preset of
# CMakePresets.json, in its directory build-<preset> (the README's build, the
# preset default, in build), and the functions that make one that a stage
# needs where an earlier stage has not.

# Every compiler and optimisation level of the build matrix, and the build
# with the browser build's scalar pair of doubles: each is built and tested by
# its workflow, and its programs are compared with the others'.
build_matrix_presets=(gcc-O0 gcc-O3-native clang-O0 clang-O3-native sanitizers scalar-pairs)

# The packages, each made by its preset's workflow in build-<preset>, and the
# file name that cpack gives each.
package_presets=(package-deb package-tgz package-tgz-aarch64 windows)
declare -A package_file_pattern=(
    [package-deb]='weber-point-solvers_*_amd64.deb'
    [package-tgz]='weber-point-solvers-*-linux-x86_64.tar.gz'
    [package-tgz-aarch64]='weber-point-solvers-*-linux-aarch64.tar.gz'
    [windows]='weber-point-solvers-*-windows-x86_64.zip'
)

# Where the packages are unpacked as a user unpacks them, one folder each
# (unpack_package).
unpacked_packages=build-unpacked-packages

# Configures PRESET's build and brings it up to date; nothing is compiled
# where an earlier stage has built it.
build_preset() {
    local preset=$1
    cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset"
}

# The packages take their file times from the last commit and are packed
# under umask 022, as dpkg-buildpackage packs (CPack writes the members with
# the permissions that the umask leaves), so that the same sources give the
# same Debian package, byte for byte, whatever the directory or the time of
# the build (.ci/reproducible_deb).
set_package_environment() {
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct) || return
    export SOURCE_DATE_EPOCH
    umask 022
}

# The one file or folder that PATTERN matches in DIRECTORY.
only_file() {
    local directory=$1 pattern=$2 files
    # shellcheck disable=SC2206
    files=("$directory"/$pattern)
    if [ ${#files[@]} -ne 1 ] || [ ! -e "${files[0]}" ]; then
        echo "expected one $directory/$pattern, found: ${files[*]}" >&2
        return 1
    fi
    echo "${files[0]}"
}

# The package file of PRESET.
package_file() {
    only_file "build-$1" "${package_file_pattern[$1]}"
}

# Makes PRESET's package where it is missing or older than the build's
# programs; the build is brought up to date first. Needs
# set_package_environment.
pack_preset() {
    local preset=$1 package
    build_preset "$preset" || return
    if package=$(package_file "$preset" 2>/dev/null) &&
        [ -z "$(find "build-$preset" -maxdepth 1 -name 'planar_solver*' -newer "$package")" ]; then
        return 0
    fi
    cpack --preset "$preset" >/dev/null
}

# Unpacks PRESET's package into its own folder of $unpacked_packages,
# anything there before removed, as a user would unpack it (the Debian package
# with dpkg-deb -x: nothing is installed), and prints the root of its tree:
# usr/ of the Debian package, the one folder of a tarball or of the zip. The
# programs are in the root's bin/, in the zip's root itself.
unpack_package() {
    local preset=$1 folder=$unpacked_packages/$1 package
    package=$(package_file "$preset") || return
    rm -rf "$folder" && mkdir -p "$folder" || return
    case $preset in
        package-deb) dpkg-deb -x "$package" "$folder" && echo "$folder/usr" ;;
        windows) unzip -q "$package" -d "$folder" && only_file "$folder" 'weber-point-solvers-*' ;;
        *) tar -xzf "$package" -C "$folder" && only_file "$folder" 'weber-point-solvers-*' ;;
    esac
}
