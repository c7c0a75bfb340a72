#!/usr/bin/env bash
# Lays out every C++ file of the tree as .clang-format says, in one go: the same files the format
# check of scripts/test.sh looks at (tracked and new ones, never build folders or fuzz corpora).
# Usage: scripts/format.sh [root]   (default: the repository)
set -euo pipefail
exec bash "$(dirname "$0")/check_format.sh" --fix "$@"
