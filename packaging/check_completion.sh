#!/usr/bin/env bash
# Test: the bash completion of qvgen4ctl offers the tool's own commands, options and paths.
#   check_completion.sh QVGEN4CTL COMPLETION_FILE
set -uo pipefail
tool=$1
source /usr/share/bash-completion/bash_completion
source "$2"

# Completes the last of the given words as bash would on the line "qvgen4ctl WORDS...".
complete_words() {
    COMP_WORDS=("$tool" "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _qvgen4ctl "$tool" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
    printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd' '
}

failed=0
expect() {
    local want=$1 got
    shift
    got=$(complete_words "$@")
    if [[ $got != "$want" ]]; then
        echo "qvgen4ctl $*<TAB>: got '$got', expected '$want'"
        failed=1
    fi
}

expect "frames" fr
expect "show" sh
expect "apply" ap
expect "--help" --h
expect "--device" frames --dev
expect "--count" adc --cou
expect "--lang" frames --la
expect "en" frames --lang e
expect "virtual" apply --device v
expect "usb usb:bus= usb:desc= usb:product= usb:serial= usb:vendor=" serve --device u
expect "serial=" apply --device usb:se
expect "ChA.Mode=" frames ChA.Mo
expect "ChB.LFM.FreqTop=" show ChB.LFM.FreqT
expect "ChA.DDSMod.Ph1= ChA.DDSMod.Ph2= ChA.DDSMod.Ph3= ChA.DDSMod.Ph4=" frames --load x.qvg ChA.DDSMod.Ph
expect "UseExtRefFreq=" frames ChA.Mode=QGMdC_gen -- UseE
# Every command the help lists is offered on an empty word.
for c in frames show save devices apply adc; do
    [[ " $(complete_words "") " == *" $c "* ]] || { echo "command $c not offered"; failed=1; }
done
exit $failed
