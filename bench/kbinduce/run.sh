#!/usr/bin/env bash
# kbinduce against scikit-learn's DecisionTreeClassifier(criterion="entropy"):
# the accuracy of 10-fold cross-validation on the data sets that its Debian
# package ships (the same folds for both, each test row consulted with
# kbconsult), then the time and peak memory on a generated table of
# 1,000,000 rows and 10 columns. ROWS sets the generated table's rows.
set -euo pipefail
BUILD=${BUILD:-$(cd "$(dirname "$0")/../../build/default" && pwd)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$(dirname "$0")/compare.py" "$BUILD/bin" "$work" "${ROWS:-1000000}"
