#!/bin/sh
# A small script to try Cindral on: it tells where it runs and with what.
echo "Hello from $(basename "$0")"
echo "Working directory: $(pwd)"
echo "Arguments ($#): $*"
