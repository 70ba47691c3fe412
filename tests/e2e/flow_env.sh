# What the whole-flow scripts share, sourced after "bin" and "samples" are
# set: skipped (exit 77) without the given tools; a work folder "$work"
# removed at the end (after the script's own "cleanup", when it defines
# one); a program folder "$home" with the sample topics, a statistics
# folder "$work/stat" and a data folder "$work/data"; loopback only, a port range of the script's own, and
# computer $1 on 127.0.0.1.
#
#   . flow_env.sh COMPUTER TOOL...
computer=$1
shift
for tool in xvfb-run "$@"; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d /tmp/kv2-flow.XXXXXX)
on_exit() {
  if declare -F cleanup >/dev/null; then cleanup; fi
  rm -rf "$work"
}
trap on_exit EXIT

home="$work/home"
mkdir -p "$home" "$work/stat"
cp "$samples"/*.QST "$samples"/WHOISWHO.INI "$home"/
cp -r "$samples"/pics "$home"/

export KVILANT_HOME="$home"
# The programs' own data (the server's lesson journal) in the work folder.
export XDG_DATA_HOME="$work/data"
export KVILANT_PORT_BASE=$((31000 + ($$ % 1000) * 10))
export KVILANT_BROADCAST=127.255.255.255
export KVILANT_COMPUTER_NAME=$computer
export KVILANT_HOSTS=$computer=127.0.0.1
export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8
unset QT_QPA_PLATFORM AT_SPI_BUS_ADDRESS
export LSAN_OPTIONS="suppressions=$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../lsan-x11.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
