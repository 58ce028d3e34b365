#!/usr/bin/env python3
"""The set-up scripts as a new machine meets them, without needing a new machine.

install_deps: scripts/install-deps.sh runs with stand-ins for dpkg-query, apt-get, sudo and id
first (and alone) on PATH: dpkg-query answers like the real one (a name it has never seen is an
error line and exit 1), apt-get records what it was asked and can be made to fail.

scripts_install_through_it: every other script installs packages only through install-deps.sh,
so the cases above cover them too.

check_format: scripts/check-format.sh fails on a badly laid-out file in a git checkout and in a
copy without git, passes on a clean one, and fails (exit 2) when it cannot list any file.

usage: setup_scripts.py PROJECT_ROOT CASE
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


DPKG_QUERY = r"""#!/bin/bash
# Stand-in for dpkg-query -W -f='${Package} ${Status}\n' NAME...: installed names come from
# $FAKE_INSTALLED and from what the stand-in apt-get installed; any other name is unknown, as for
# a package never installed.
shift 2
installed=" $FAKE_INSTALLED $(cat "$FAKE_LOG.installed" 2>/dev/null) "
status=0
for p in "$@"; do
  if [[ "$installed" == *" $p "* ]]; then
    printf '%s install ok installed\n' "$p"
  else
    echo "dpkg-query: no packages found matching $p" >&2
    status=1
  fi
done
exit $status
"""

APT_GET = r"""#!/bin/bash
# Stand-in for apt-get: records each call (and who made it), fails where told to, and otherwise
# notes what it installed (slowly where told to, as a real install takes a while).
echo "$(id -u) $*" >> "$FAKE_LOG"
[ "$1" = update ] && [ -n "${FAKE_APT_FAIL_UPDATE:-}" ] && { echo "E: update failed" >&2; exit 100; }
[ "$1" = install ] && [ -n "${FAKE_APT_FAIL_INSTALL:-}" ] && { echo "E: Unable to locate package" >&2; exit 100; }
if [ "$1" = install ]; then
  [ -n "${FAKE_APT_SLOW:-}" ] && sleep 1
  shift 4
  echo "$*" >> "$FAKE_LOG.installed"
fi
exit 0
"""

SUDO = r"""#!/bin/bash
# Stand-in for sudo: says it was used, then runs the command as root would.
echo "sudo $*" >> "$FAKE_LOG"
FAKE_UID=0 exec "$@"
"""

ID = r"""#!/bin/bash
# Stand-in for id -u: the user the case plays.
echo "${FAKE_UID:-0}"
"""


def make_bin(tmp, sudo=True, dpkg=True):
    """A folder of stand-ins and the few real tools the script uses, alone on PATH."""
    bin_dir = os.path.join(tmp, "bin")
    os.makedirs(bin_dir)
    tools = {"apt-get": APT_GET, "id": ID}
    if dpkg:
        tools["dpkg-query"] = DPKG_QUERY
    if sudo:
        tools["sudo"] = SUDO
    for name, text in tools.items():
        path = os.path.join(bin_dir, name)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, 0o755)
    for real in ("awk", "grep", "bash", "cat", "flock", "sleep"):
        os.symlink(shutil.which(real), os.path.join(bin_dir, real))
    return bin_dir


def install_env(case_dir, installed, uid=0, sudo=True, dpkg=True, fail_update=False, fail_install=False):
    env = {"PATH": make_bin(case_dir, sudo=sudo, dpkg=dpkg), "FAKE_INSTALLED": " ".join(installed),
           "FAKE_LOG": os.path.join(case_dir, "calls.log"), "FAKE_UID": str(uid)}
    if fail_update:
        env["FAKE_APT_FAIL_UPDATE"] = "1"
    if fail_install:
        env["FAKE_APT_FAIL_INSTALL"] = "1"
    return env


def apt_calls(env):
    log = env["FAKE_LOG"]
    return open(log).read().splitlines() if os.path.exists(log) else []


def install_command(root, args):
    return [shutil.which("bash"), os.path.join(root, "scripts", "install-deps.sh")] + args


def run_install(root, tmp, args, installed, uid=0, sudo=True, dpkg=True, fail_update=False, fail_install=False):
    env = install_env(tempfile.mkdtemp(dir=tmp), installed, uid, sudo, dpkg, fail_update, fail_install)
    result = subprocess.run(install_command(root, args), env=env, capture_output=True, text=True, timeout=60)
    return result, apt_calls(env)


def install_deps(root, tmp):
    wanted = ["cmake", "libsdl2-dev", "xvfb", "clang-14"]
    # (name, arguments: installed, uid, sudo, dpkg, fail_update, fail_install),
    # expected exit status, expected apt-get calls, words the error output must hold.
    cases = [
        ("some missing, as root", (["cmake", "clang-14"], 0, True, True, False, False), 0,
         ["0 update -q", "0 install -y -q --no-install-recommends libsdl2-dev xvfb"], []),
        ("all present", (wanted, 0, True, True, False, False), 0, [], []),
        ("none present", ([], 0, True, True, False, False), 0,
         ["0 update -q", "0 install -y -q --no-install-recommends cmake libsdl2-dev xvfb clang-14"], []),
        ("not root, sudo there", (["cmake"], 1000, True, True, False, False), 0,
         ["sudo apt-get update -q", "0 update -q", "sudo apt-get install -y -q --no-install-recommends "
          "libsdl2-dev xvfb clang-14", "0 install -y -q --no-install-recommends libsdl2-dev xvfb clang-14"], []),
        ("not root, no sudo", (["cmake"], 1000, False, True, False, False), 1, [],
         ["libsdl2-dev xvfb clang-14", "apt-get install", "root"]),
        ("not root, no sudo, all present", (wanted, 1000, False, True, False, False), 0, [], []),
        ("apt-get install fails", (["cmake"], 0, True, True, False, True), 1,
         ["0 update -q", "0 install -y -q --no-install-recommends libsdl2-dev xvfb clang-14"],
         ["failed", "libsdl2-dev xvfb clang-14"]),
        ("apt-get update fails", (["cmake"], 0, True, True, True, False), 1, ["0 update -q"],
         ["update failed", "libsdl2-dev"]),
        ("no dpkg at all", ([], 0, True, False, False, False), 1, [], ["Debian"]),
    ]
    for name, (installed, uid, sudo, dpkg, fail_update, fail_install), code, expected_calls, words in cases:
        result, calls = run_install(root, tmp, wanted, installed, uid, sudo, dpkg, fail_update, fail_install)
        check(result.returncode == code, f"{name}: exit {result.returncode}, expected {code}\n{result.stderr}")
        check(calls == expected_calls, f"{name}: apt-get calls {calls}, expected {expected_calls}")
        for word in words:
            check(word in result.stderr, f"{name}: the message does not say {word!r}:\n{result.stderr}")
        if code != 0:
            check(result.stderr.strip() != "", f"{name}: failed without a word")

    # Two copies started at once (CI runs stages side by side) take turns: apt-get cannot wait for
    # another's lock on its package lists, and the second copy, asking dpkg after the first is
    # done, finds nothing left to install.
    env = install_env(tempfile.mkdtemp(dir=tmp), ["cmake"])
    env["FAKE_APT_SLOW"] = "1"
    copies = [subprocess.Popen(install_command(root, wanted), env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True) for _ in range(2)]
    for copy in copies:
        _, err = copy.communicate(timeout=60)
        check(copy.returncode == 0, f"two at once: exit {copy.returncode}\n{err}")
    calls = apt_calls(env)
    check(calls == ["0 update -q", "0 install -y -q --no-install-recommends libsdl2-dev xvfb clang-14"],
          f"two at once: apt-get calls {calls}, expected one update and one install")

    # With no arguments the script's own list is asked for: every name in it reaches apt-get.
    result, calls = run_install(root, tmp, [], [])
    check(result.returncode == 0, f"own list: exit {result.returncode}\n{result.stderr}")
    installs = [c for c in calls if " install " in c]
    check(len(installs) == 1, f"own list: expected one install call, got {calls}")
    if installs:
        names = installs[0].split()[5:]
        for needed in ("cmake", "git", "libsdl2-dev", "xvfb", "clang-format-14", "libsqlite3-dev"):
            check(needed in names, f"own list: {needed} is not installed")


def scripts_install_through_it(root, tmp):
    scripts = os.path.join(root, "scripts")
    names = sorted(n for n in os.listdir(scripts) if n.endswith(".sh"))
    check(names, "no scripts found")
    for name in names:
        if name == "install-deps.sh":
            continue
        text = open(os.path.join(scripts, name)).read()
        for number, line in enumerate(text.splitlines(), 1):
            # What runs: comments and quoted words (messages) left out.
            code = re.sub(r"\"[^\"]*\"|'[^']*'", "", line.split("#", 1)[0])
            for m in re.finditer(r"\b(apt-get|apt|dpkg-query|dpkg)\b([^;&|]*)", code):
                words = m.group(2).split()
                simulated = "-s" in words or "--simulate" in words
                installs = any(w in ("install", "update", "-W", "-s", "--status") for w in words)
                check(simulated and m.group(1) == "apt-get" or not installs,
                      f"{name}:{number} asks dpkg or apt itself instead of through scripts/install-deps.sh")
            check(not re.search(r"\bsudo\b", code), f"{name}:{number} runs sudo itself")
    # The scripts a newcomer's two commands reach install what they need first.
    for name in ("run.sh", "test.sh", "test-install.sh", "web.sh", "test-web.sh"):
        text = open(os.path.join(scripts, name)).read()
        check(re.search(r"bash scripts/(install-deps|web)\.sh", text) is not None,
              f"{name} does not install its packages through scripts/install-deps.sh")


def check_format(root, tmp):
    if shutil.which("clang-format-14") is None:
        failures.append("clang-format-14 is not installed")
        return
    # A small project: the script, the style, one good and (later) one bad file.
    proj = os.path.join(tmp, "proj")
    os.makedirs(os.path.join(proj, "scripts"))
    os.makedirs(os.path.join(proj, "src"))
    shutil.copy(os.path.join(root, "scripts", "check-format.sh"), os.path.join(proj, "scripts"))
    shutil.copy(os.path.join(root, ".clang-format"), proj)
    with open(os.path.join(proj, "src", "good.cpp"), "w") as f:
        f.write("int answer() { return 42; }\n")

    def run(path):
        return subprocess.run(["bash", os.path.join(path, "scripts", "check-format.sh")], capture_output=True,
                              text=True, timeout=60, cwd=tmp)

    # A copy without git: the files are found anyway.
    result = run(proj)
    check(result.returncode == 0, f"no git, clean: exit {result.returncode}\n{result.stderr}")
    with open(os.path.join(proj, "src", "bad.cpp"), "w") as f:
        f.write("int   answer2 ( ){return  42 ;}\n")
    result = run(proj)
    check(result.returncode == 1 and "src/bad.cpp" in result.stdout,
          f"no git, bad file: exit {result.returncode}, output {result.stdout!r}")
    check("good.cpp" not in result.stdout, "no git: a good file was listed")

    # A git checkout: the tracked bad file fails the check.
    git = ["git", "-c", "user.name=t", "-c", "user.email=t@t", "-c", "init.defaultBranch=main"]
    subprocess.run(git + ["init", "-q"], cwd=proj, check=True)
    subprocess.run(git + ["add", "."], cwd=proj, check=True)
    result = run(proj)
    check(result.returncode == 1 and "src/bad.cpp" in result.stdout,
          f"git, bad file: exit {result.returncode}, output {result.stdout!r}")
    os.remove(os.path.join(proj, "src", "bad.cpp"))
    subprocess.run(git + ["rm", "-q", "--cached", "src/bad.cpp"], cwd=proj, check=True)
    result = run(proj)
    check(result.returncode == 0, f"git, clean: exit {result.returncode}\n{result.stdout}{result.stderr}")

    # Nothing to list: not a pass.
    empty = os.path.join(tmp, "empty")
    os.makedirs(os.path.join(empty, "scripts"))
    shutil.copy(os.path.join(root, "scripts", "check-format.sh"), os.path.join(empty, "scripts"))
    result = run(empty)
    check(result.returncode == 2 and result.stderr.strip(), f"nothing to check: exit {result.returncode}")


def main():
    root, case = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as tmp:
        {"install_deps": install_deps, "scripts_install_through_it": scripts_install_through_it,
         "check_format": check_format}[case](root, tmp)
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
