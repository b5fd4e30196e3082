# bash completion for booklift, sysbook and chordix: their options, the
# exchange formats after booklift's --export and --import, and address book
# names (.QAD in any case, and directories to reach them). Installed under
# each program's name, so whichever is completed first loads all three.

# The word as typed without its quoting (a\ b, "a b, 'a b): the name it stands for.
_corvane_unquoted() {
  local word=${1//\\/}
  word=${word#[\"\']}
  printf '%s' "$word"
}

# Address books and directories that start with $1 (complete -o filenames
# puts the slash after a directory and quotes what needs it).
_corvane_books() {
  local name
  local IFS=$'\n'
  for name in $(compgen -f -- "$(_corvane_unquoted "$1")"); do
    [[ -d $name || ${name,,} == *.qad ]] && COMPREPLY+=("$name")
  done
}

# Any file or directory that starts with $1.
_corvane_files() {
  local IFS=$'\n'
  COMPREPLY+=($(compgen -f -- "$(_corvane_unquoted "$1")"))
}

_corvane_words() {  # completes $1 from the words $2
  local IFS=$' \t\n'
  COMPREPLY+=($(compgen -W "$2" -- "$1"))
}

_booklift() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  COMPREPLY=()
  case $prev in
    --export) _corvane_words "$cur" "csv vcard ldif mutt abook"; return ;;
    --import) _corvane_words "$cur" "csv vcard ldif"; return ;;
    --vcard-version) _corvane_words "$cur" "3.0 4.0"; return ;;
    --long-name) return ;;
  esac
  # What the names already typed are: the action, then its positions.
  local action="" positions=0 i word ended=""
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ -z $ended && $word == -- ]]; then
      ended=1
    elif [[ -z $ended && $word == --* ]]; then
      case $word in
        --export | --import | --list | --query) action=$word ;;
      esac
      case $word in
        --export | --import | --query | --vcard-version | --long-name) ((i++)) ;;
      esac
    else
      ((positions++))
    fi
  done
  if [[ -z $ended && $cur == -* ]]; then
    _corvane_words "$cur" "--export --import --list --query --vcard-version --force --merge --long-name --help --version --"
    return
  fi
  case $action:$positions in
    --export:0 | --import:1 | --list:0 | --query:0 | :1) _corvane_books "$cur" ;;
    --export:1 | --import:0 | :0) _corvane_files "$cur" ;;
  esac
}

_sysbook() {
  local cur=${COMP_WORDS[COMP_CWORD]} i ended=""
  COMPREPLY=()
  for ((i = 1; i < COMP_CWORD; i++)); do
    [[ ${COMP_WORDS[i]} == -- ]] && ended=1
  done
  if [[ -z $ended && $cur == -* ]]; then
    _corvane_words "$cur" "-r --read-only --help --version --"
    return
  fi
  _corvane_books "$cur"
}

_chordix() {
  COMPREPLY=()
  [[ $COMP_CWORD -eq 1 ]] && _corvane_words "${COMP_WORDS[1]}" "--help --version"
}

complete -o filenames -F _booklift booklift
complete -o filenames -F _sysbook sysbook
complete -F _chordix chordix
