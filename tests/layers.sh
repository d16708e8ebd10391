#!/usr/bin/env bash
# The folders are layers: each may include only from itself and the layers below it, and
# the Qt-free ones include no Qt (or SDL) header. Prints every include that breaks this.
set -euo pipefail
cd "$(dirname "$0")/.."

# folder: the folders its files may include from (besides system headers)
declare -A allowed=(
    [core]="core"
    [audio]="audio core"
    [dictionary]="dictionary core"
    [speech]="speech dictionary audio core"
    [reading]="reading speech dictionary core"
    [export]="export reading speech dictionary core"
    [app/cli]="app/cli export reading speech dictionary audio core"
    [resources]="resources"
    [framework]="framework resources core"
    [dictionary_dialogs]="dictionary_dialogs framework resources reading speech dictionary core"
    [editor]="editor dictionary_dialogs framework resources export reading speech dictionary audio core"
    [app]="app app/cli editor dictionary_dialogs framework resources export reading speech dictionary audio core"
)
qt_free="core audio/AudioOutput.h dictionary speech reading export app/cli"

status=0
for folder in "${!allowed[@]}"; do
    for file in "$folder"/*.h "$folder"/*.cpp; do
        [[ -e $file ]] || continue
        while IFS= read -r line; do
            target=${line#*\"}
            target=${target%%\"*}
            # The longest allowed folder that holds the target decides.
            ok=0
            for layer in ${allowed[$folder]}; do
                [[ $target == "$layer"/* ]] || continue
                # A deeper folder (app/cli) is its own layer.
                rest=${target#"$layer"/}
                if [[ $rest == */* && -n ${allowed[$layer/${rest%%/*}]+x} ]]; then
                    [[ " ${allowed[$folder]} " == *" $layer/${rest%%/*} "* ]] && ok=1
                else
                    ok=1
                fi
            done
            [[ $target != */* ]] && ok=1  # a header beside the file
            if ((ok == 0)); then
                echo "$file includes $target, which is not below $folder"
                status=1
            fi
        done < <(grep -h '^#include "' "$file" || true)
    done
done

for path in $qt_free; do
    for file in $(find "$path" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \)); do
        if grep -Hn '^#include <\(Q\|SDL\)' "$file"; then
            echo "$file is Qt-free code but includes Qt or SDL"
            status=1
        fi
    done
done
exit $status
