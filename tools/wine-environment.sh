# Sourced: vantor_wine_environment <folder> points Wine at a private prefix, home
# and XDG folders under <folder> (Wine maps its user folders and its Recycle Bin
# onto the home folder, so never the real one), without its debug output and
# without the .NET and HTML engines' installers, and in a UTF-8 locale (Wine gives
# Windows names to Linux as bytes in the locale's character set).
vantor_wine_environment() {
    local root=$1
    mkdir -p "$root/home/.config" "$root/home/.local/share" "$root/prefix"
    export WINEPREFIX=$root/prefix
    export HOME=$root/home
    export XDG_CONFIG_HOME=$root/home/.config
    export XDG_DATA_HOME=$root/home/.local/share
    export XDG_CACHE_HOME=$root/home/.cache
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml="
    export LC_ALL=C.UTF-8
    unset DISPLAY WAYLAND_DISPLAY
}
