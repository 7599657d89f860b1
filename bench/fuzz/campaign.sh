#!/bin/sh
# A long fuzzing campaign: every target for SECONDS (default an hour), with
# what it finds kept in WORK (default build-fuzz/campaign) so that the next
# campaign goes on from there. Prints each target's runs and coverage.
#   bench/fuzz/campaign.sh [SECONDS [WORK]]
set -eu
cd "$(dirname "$0")/../.."
exec tests/fuzz/run.sh "${1:-3600}" build-fuzz "${2:-build-fuzz/campaign}"
