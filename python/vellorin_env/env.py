"""VellorinEnv: one game instance behind the Gymnasium environment interface.

    env = VellorinEnv(seed=1)                 # starts a headless training instance
    obs, info = env.reset()
    obs, reward, terminated, truncated, info = env.step(env.action_space.sample())
    env.close()

The instance plays the arena "实战演练" with its training stretch switched on: the state-machine
hero Oriselle, played by the agent, against a fresh opponent every episode. An observation is the 13
values of the training agent (zeros while it sees no opponent); an action is two whole numbers, the
movement branch (0 stand, 1 right, 2 left, 3 up, 4 down) and the button branch (1 attack on, 2 off,
5 ultimate on, 6 off, 7 skill on, 8 off; other values leave the buttons as they are). An episode ends
when the hero falls (terminated) or after the agent's step limit (truncated).

With Gymnasium importable the class is a `gymnasium.Env` with `gymnasium.spaces` and numpy arrays;
without it, the same methods and attributes with the spaces of `vellorin_env.spaces` and lists.
"""
import os
import shutil
import subprocess
import tempfile
import threading

from .protocol import Connection, VellorinError
from . import spaces as plain_spaces

try:  # optional: Debian's python3-gymnasium (with numpy)
    import gymnasium
    import numpy as np

    _Base = gymnasium.Env
    HAVE_GYMNASIUM = True
except ImportError:  # pragma: no cover - depends on the machine
    gymnasium = None
    np = None
    _Base = object
    HAVE_GYMNASIUM = False

DEFAULT_SCENE = "实战演练"
_PORT_LINE = "vellorin: agent trainer port "
_CLOSE_SECONDS = 2.0  # how long a told game may take to exit before the close goes over a fresh connection


def find_game(binary=None):
    """The game executable: `binary`, else $VELLORIN_BIN, else the release build of this source tree."""
    path = binary or os.environ.get("VELLORIN_BIN")
    if not path:
        here = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
        path = os.path.join(here, "build", "release", "vellorin")
    if not (os.path.isfile(path) and os.access(path, os.X_OK)):
        raise VellorinError("no game executable at %s: build the release preset or set VELLORIN_BIN" % path)
    return path


class GameProcess:
    """A headless training instance started for one environment, with its own data folder.

    The instance ends by itself when its trainer closes the run, and also when its trainer's
    connection is lost and no trainer comes back within its --agent-timeout (`timeout`). Nothing
    is left behind when it cannot start: neither a process nor its temporary folder.
    """

    def __init__(self, binary=None, scene=DEFAULT_SCENE, seed=None, time_scale=1.0, timeout=60.0, extra_args=()):
        executable = find_game(binary)  # before anything is made that would need clearing up
        args = [executable, "--headless", "--scene", scene, "--agent-port", "0",
                "--agent-timeout", str(timeout)]
        if seed is not None:
            args += ["--seed", str(int(seed))]
        if time_scale != 1.0:
            args += ["--time-scale", str(time_scale)]
        self.process = None
        self._stderr = None
        self.data_dir = tempfile.mkdtemp(prefix="vellorin-env-")
        try:
            args += ["--data-dir", self.data_dir] + list(extra_args)
            self._stderr = open(os.path.join(self.data_dir, "stderr.txt"), "w+")
            try:
                self.process = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=self._stderr, text=True)
            except OSError as e:
                raise VellorinError("cannot start the game %s: %s" % (executable, e)) from e
            self.port = self._read_port()
        except BaseException:
            self._clear_up()
            raise
        # Keep reading what the game prints, so it never blocks on a full pipe.
        self._drainer = threading.Thread(target=self._drain, daemon=True)
        self._drainer.start()

    def _read_port(self):
        for line in self.process.stdout:
            if line.startswith(_PORT_LINE):
                return int(line[len(_PORT_LINE):].split()[0])
        self.process.wait()
        self._stderr.seek(0)
        raise VellorinError("the game ended before it listened (status %s): %s"
                            % (self.process.returncode, self._stderr.read().strip()))

    def _drain(self):
        for _ in self.process.stdout:
            pass

    def _clear_up(self):
        if self.process is not None:
            if self.process.poll() is None:
                self.process.kill()
            self.process.wait()
            self.process.stdout.close()
        if self._stderr is not None:
            self._stderr.close()
        shutil.rmtree(self.data_dir, ignore_errors=True)

    def exited_within(self, seconds):
        try:
            self.process.wait(timeout=seconds)
            return True
        except subprocess.TimeoutExpired:
            return False

    def stop(self, wait=10.0):
        """Waits for the instance to end (it ends by itself once its run is closed) and returns its
        exit status. One still running after `wait` seconds is killed: it is stuck."""
        try:
            self.process.wait(timeout=wait)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self._drainer.join(timeout=2)
        self._clear_up()
        return self.process.returncode


class VellorinEnv(_Base):
    metadata = {"render_modes": []}
    render_mode = None

    def __init__(self, binary=None, scene=DEFAULT_SCENE, seed=None, time_scale=1.0, timeout=60.0,
                 host="127.0.0.1", port=None, agent=0, extra_args=()):
        """Starts an instance, or with `port` connects to one already running at host:port."""
        self._game = None
        self._connection = None
        if port is None:
            self._game = GameProcess(binary, scene, seed, time_scale, timeout, extra_args)
            port = self._game.port
        self._agent = agent
        try:
            self._connection = Connection(host, port, timeout=timeout + 5)
        except VellorinError:
            self.close()
            raise
        self._connection.send("hello")
        welcome = self._connection.expect("welcome")
        spec = next((a for a in welcome.get("agents", []) if a.get("agent") == agent), None)
        if spec is None:
            self.close()
            raise VellorinError("the game has no agent %d: %r" % (agent, welcome))
        self.spec_from_game = spec
        size, branches = int(spec["observation_size"]), [int(n) for n in spec["branches"]]
        if HAVE_GYMNASIUM:
            self.observation_space = gymnasium.spaces.Box(-np.inf, np.inf, shape=(size,), dtype=np.float32)
            self.action_space = gymnasium.spaces.MultiDiscrete(branches)
        else:
            self.observation_space = plain_spaces.Box(float("-inf"), float("inf"), (size,))
            self.action_space = plain_spaces.MultiDiscrete(branches)
        if seed is not None:
            self.action_space.seed(seed)
        self._needs_reset = True

    # ---------------------------------------------------------------- the Env interface

    def reset(self, *, seed=None, options=None):
        if HAVE_GYMNASIUM:
            super().reset(seed=seed)
        if seed is not None:
            self.action_space.seed(seed)
        self._connection.send("reset", agent=self._agent)
        obs, _, _, _, info = self._read_step()
        self._needs_reset = False
        return obs, info

    def step(self, action):
        if self._needs_reset:
            raise VellorinError("the episode has ended (or never began): call reset() first")
        discrete = [int(a) for a in (action.tolist() if hasattr(action, "tolist") else action)]
        self._connection.send("action", agent=self._agent, discrete=discrete)
        result = self._read_step()
        self._needs_reset = result[2] or result[3]
        return result

    def close(self):
        """Ends the run: the game is told to close, and one this environment started is waited for
        (it exits at once) and its exit status returned. When the game has dropped this
        environment's connection (a refused message, a timeout), the close goes over a fresh one."""
        connection, self._connection = getattr(self, "_connection", None), None
        game, self._game = getattr(self, "_game", None), None
        told = False
        if connection:
            try:
                connection.send("close")
                told = True
            except VellorinError:  # the game had dropped this connection
                pass
            connection.close()
        if game:
            # A close that could not go, or went nowhere (the game had dropped the connection
            # without this side hearing of it), goes again over a fresh connection.
            if not (told and game.exited_within(_CLOSE_SECONDS)) and not game.exited_within(0):
                try:
                    fresh = Connection("127.0.0.1", game.port, timeout=5, connect_timeout=5)
                    fresh.send("close")
                    fresh.close()
                except VellorinError:
                    pass  # it is on its way out already
            return game.stop()
        return None

    # ---------------------------------------------------------------- helpers

    def _read_step(self):
        m = self._connection.expect("step")
        obs = m["obs"]
        if HAVE_GYMNASIUM:
            obs = np.asarray(obs, dtype=np.float32)
        done, interrupted = bool(m["done"]), bool(m["interrupted"])
        info = {"episode": m["episode"], "step": m["step"], "episode_reward": m["episode_reward"]}
        return obs, float(m["reward"]), done and not interrupted, done and interrupted, info

    def __del__(self):  # an environment dropped without close() still ends its game
        try:
            self.close()
        except Exception:  # noqa: BLE001 - interpreter shutdown
            pass
