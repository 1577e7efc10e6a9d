# shellcheck shell=sh
# Remove a staging folder: removes the folder STAGE_NAME that the unpacking made in STAGE_FOLDER.
# With the superuser's rights it removes only what the unpacking put there: the items its proof
# (PROOF_NAME) lists by identity, and the proof. Anything else in it came from her folder (what a
# swap took in) and goes back there, at its own name or a free one beside it.
#
# Variables: STAGE_FOLDER and STAGE_FOLDER_ID, STAGE_NAME and STAGE_ID (the identity of the
# staging folder that the installer holds), PROOF_NAME, USER_UID, USER_GID.
# Ends with: 0 when it is gone; FIRST_FOLDER_REPLACED when its folder is no longer the folder
# that was checked; ITEM_REPLACED when what stands at the name is not the staging folder held,
# which is then put back (beside its name when that was taken by then) and removed with her
# rights alone (what she could not remove herself stays); NOT_PUT_BACK when it, or an item it
# holds that the proof does not list, could reach no name (it stays where it is, and so does the
# folder); 1 when part of it could not be removed.
#
# The shell stands in the folder that holds it, which may be hers to change at any moment:
# - mktemp (make_hold) makes the held folder there; perl renames the staging folder into it with
#   RENAME_NOREPLACE and proves it there the one the installer holds, or puts it back.
# - chmod and rm -rf run as her (remove_as_user) on what stands at the name and is not the folder
#   held, within their time.
# - sed reads the proof, and stat the identities of what the folder holds, in the held folder,
#   where no one else can exchange a name; in a staging folder that is the superuser's alone, no
#   one else can have written the proof. perl and mktemp -u (put_back_or_end) put what the proof
#   does not list back into her folder by renames that never replace what stands at a name.
# - rm -rf removes it in the held folder (remove_item), walks relative to each folder it holds
#   and follows no link.

enter_checked "$STAGE_FOLDER" "$STAGE_FOLDER_ID" "$FIRST_FOLDER_REPLACED"
make_hold
rename_new "./$STAGE_NAME" "/dev/fd/7/$STAGE_NAME" || exit
if [ "$(identity "/dev/fd/7/$STAGE_NAME")" != "$STAGE_ID" ]; then
    put_back_or_end "/dev/fd/7/$STAGE_NAME" "$STAGE_NAME"
    remove_as_user "./$STAGE_NAME"
    exit "$ITEM_REPLACED"
fi
staged="/dev/fd/7/$STAGE_NAME"
if roots_alone "$staged" -maxdepth 0; then
    proof="$staged/$PROOF_NAME"
    listed=
    if [ -f "$proof" ] && [ ! -L "$proof" ] && roots_alone "$proof"; then
        listed=$(/usr/bin/sed -n '3,$p' -- "$proof")
    fi
    for entry in "$staged"/* "$staged"/.[!.]* "$staged"/..?*; do
        taken "$entry" || continue
        [ "$entry" != "$proof" ] || continue
        case "
$listed
" in
            *"
$(identity "$entry")
"*) continue ;;
        esac
        put_back_or_end "$entry" "${entry##*/}"
    done
fi
remove_item "$staged" || exit 1
