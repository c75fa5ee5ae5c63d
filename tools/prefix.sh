# A new Wine prefix reaches the machine it runs on: drive Z: is the machine's
# root, and the profile folders Desktop, Documents, Downloads, Music, Pictures
# and Videos are links into the Linux user's home. The programs run in the
# bench's prefixes delete folders, so both are cut: drive Z: goes and every
# link among the profile folders becomes an empty folder of the same name.
# Wine puts them back when it updates a prefix, so this runs before each use.
cut_prefix_from_machine() {
    local prefix=$1 entry
    rm -f "$prefix/dosdevices/z:"
    for entry in "$prefix"/drive_c/users/*/*; do
        if [ -L "$entry" ]; then
            rm -f "$entry" && mkdir "$entry"
        fi
    done
}
