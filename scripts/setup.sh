#!/usr/bin/env bash
# Installs the Debian packages Quorvix needs (./run and ./test do this themselves).
source "$(dirname "$0")/common.sh"
setup_packages
