#!/bin/sh
# Runs a test as an unprivileged user when the suite runs as root, since
# root may write files and folders whose mode forbids writing. The test
# program is copied to a folder that user can reach, as the build folder
# may lie where only root can enter.
if [ "$(id -u)" -ne 0 ]; then
    exec "$@"
fi
program="$1"
shift
dir=$(mktemp -d /tmp/velquin-unprivileged.XXXXXX) || exit 1
chmod 755 "$dir"
cp "$program" "$dir/" || exit 1
cd "$dir" || exit 1
setpriv --reuid=65534 --regid=65534 --clear-groups "$dir/$(basename "$program")" "$@"
status=$?
cd / && rm -rf "$dir"
exit $status
