# Shared by ./run and ./test: set-up, configuration and build, each step announced before
# it starts, and a failure named by the step it happened in.
# shellcheck shell=bash
set -Eeuo pipefail

QV_TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QV_STEP="starting"
QV_JOBS=$(nproc 2>/dev/null || echo 2)

step()
{
    QV_STEP="$1"
    printf '\n==> %s\n' "$1"
}

on_failure()
{
    local rc=$?
    printf '\n==> FAILED while %s (exit code %s)\n' "$QV_STEP" "$rc" >&2
    exit "$rc"
}
trap on_failure ERR

# Installs the Debian packages of scripts/packages.txt (and of any further lists named as
# arguments) that are missing. As root it runs apt-get itself with its own progress shown;
# otherwise it prints the command to run as root: through su, which every Debian 12 has, or
# through sudo where that is set up.
setup_packages()
{
    step "checking the Debian packages Quorvix needs"
    local wanted missing=() list
    wanted=()
    for list in "$QV_TOP/scripts/packages.txt" "$@"; do
        mapfile -t -O "${#wanted[@]}" wanted < <(grep -vE '^\s*(#|$)' "$list")
    done
    for p in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$p")
    done
    if [ ${#missing[@]} -eq 0 ]; then
        echo "all ${#wanted[@]} packages are installed"
        return 0
    fi
    if [ "$(id -u)" -ne 0 ]; then
        local install="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
        {
            echo "Quorvix needs these packages. Install them as root (su asks for root's password):"
            echo "  su -c '$install'"
            echo "or, where sudo is set up for you:"
            echo "  sudo sh -c '$install'"
            echo "then run this command again."
        } >&2
        QV_STEP="checking the Debian packages (not root: install them as shown above)"
        return 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    step "updating the package lists (apt-get update)"
    apt-get update
    step "installing ${#missing[@]} packages and what they depend on: ${missing[*]}"
    echo "(on a fresh Debian 12 this is about 230 MB to download and 1 GB on disk, a few minutes)"
    apt-get install -y --no-install-recommends "${missing[@]}"
}

# Configures and builds into the folder $1 with the extra CMake arguments that follow.
build_tree()
{
    local dir="$1"
    shift
    local werror=OFF
    [ "${CI:-}" = "true" ] && werror=ON
    step "configuring the build in $dir"
    cmake -S "$QV_TOP" -B "$QV_TOP/$dir" -DQV_WERROR="$werror" "$@"
    step "building in $dir with $QV_JOBS jobs (about 2 minutes on 8 cores the first time)"
    cmake --build "$QV_TOP/$dir" -j "$QV_JOBS"
}
