# Sourced by the scripts that run the Windows programs under Wine.
#
# start_fresh_wine: a fresh Wine prefix in a temporary folder of its own, with
# no debugging output (the checks compare standard error byte for byte) and
# without the .NET and HTML engine installers, which a console program never
# needs; one wine server for the whole run, so that every program start finds
# it running; and the prefix set up at once, so that its creation neither slows
# nor speaks into a check. stop_wine ends the server and removes the prefix.

start_fresh_wine() {
    wine_home="$(mktemp -d)"
    export WINEPREFIX="$wine_home/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    mkdir "$WINEPREFIX"
    wineserver -p
    wineboot --init >"$wine_home/wineboot.log" 2>&1 || {
        cat "$wine_home/wineboot.log" >&2
        return 1
    }
}

stop_wine() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "${wine_home:?}"
}
