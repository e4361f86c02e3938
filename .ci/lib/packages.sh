# Sourced. Installs the Debian packages that CI needs, by the groups of
# .ci/packages, from the root of the source tree.
#
#   install_packages GROUP...   the packages of the named groups
#   install_packages --all      the packages of every group
#
# Only the packages that this machine lacks are installed, as root with
# apt-get; with none missing nothing is fetched.

# The LLVM release of the WebAssembly toolchain, from its one `set` in the
# toolchain file.
wasm_llvm_version() {
    local version
    version=$(sed -n 's/^set(SOLVER_WASM_LLVM_VERSION \([0-9][0-9]*\))$/\1/p' cmake/wasm32-wasi.cmake)
    if [ -z "$version" ]; then
        echo "cmake/wasm32-wasi.cmake sets no SOLVER_WASM_LLVM_VERSION" >&2
        return 1
    fi
    echo "$version"
}

# The packages of the named groups (every group with --all), one a line, as
# .ci/packages writes them.
package_group_members() {
    local version known_groups name members wanted words
    version=$(wasm_llvm_version) || return
    known_groups=$(sed -n 's/^\([a-z-]*\):.*/\1/p' .ci/packages)
    for wanted in "$@"; do
        if [ "$wanted" != --all ] && ! grep -qx -- "$wanted" <<<"$known_groups"; then
            echo ".ci/packages has no group \"$wanted\"; its groups: ${known_groups//$'\n'/ }" >&2
            return 1
        fi
    done
    while IFS=: read -r name members; do
        for wanted in "$@"; do
            if [ "$wanted" = --all ] || [ "$wanted" = "$name" ]; then
                read -r -a words <<<"${members//\{wasm-llvm\}/$version}"
                printf '%s\n' "${words[@]}"
                break
            fi
        done
    done < <(grep -E '^[a-z-]+:' .ci/packages)
}

install_packages() {
    local members package missing=()
    members=$(package_group_members "$@" | awk '!seen[$0]++') || return
    while read -r package; do
        if [ -z "$package" ]; then
            continue
        elif [[ $package == \[*\] ]]; then
            package=${package#[}
            package=${package%]}
            command -v "$package" >/dev/null || missing+=("$package")
        elif ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done <<<"$members"
    [ ${#missing[@]} -gt 0 ] || return 0
    echo "installing the missing packages: ${missing[*]}"
    apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
}
