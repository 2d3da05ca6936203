# bash completion for shuxia-cli. The options are read from `shuxia-cli --help` itself, so a new option
# completes without a change here; only the values of the options that take a fixed set of them are listed.

# The usual bash-completion idioms: _init_completion sets words and cword, compgen's words are split on purpose,
# and -W expands its $(...) itself.
# shellcheck disable=SC2034,SC2207,SC2016
_shuxia_cli() {
    local cur prev words cword
    _init_completion || return

    case $prev in
        --size)
            COMPREPLY=($(compgen -W '默认 200k 500k 800k 1500k' -- "$cur"))
            return
            ;;
        --convert)
            COMPREPLY=($(compgen -W 's2t t2s s2tw tw2s s2twp tw2sp s2hk hk2s t2tw t2hk' -- "$cur"))
            return
            ;;
        --max-jar)
            COMPREPLY=($(compgen -W '64K 128K 256K 512K 1M' -- "$cur"))
            return
            ;;
        --font)
            COMPREPLY=($(compgen -W '12 13 15 16 24 32 12,24 16,32' -- "$cur"))
            return
            ;;
        --output-dir)
            _filedir -d
            return
            ;;
        --author | --title | --maker | --chars | --level)
            return
            ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '$(_parse_help "$1")' -- "$cur"))
        return
    fi
    _filedir '@(txt|epub|html|htm|xhtml)'
} &&
    complete -F _shuxia_cli shuxia-cli
