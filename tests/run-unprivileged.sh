#!/bin/sh
# Runs a test as an unprivileged user when the suite runs as root, since
# root may write files and folders whose mode forbids writing.
if [ "$(id -u)" -eq 0 ]; then
    exec setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
fi
exec "$@"
