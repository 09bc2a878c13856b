"""Play Vellorin's training agent from Python through the Gymnasium environment interface."""
from .env import HAVE_GYMNASIUM, GameProcess, VellorinEnv, find_game
from .protocol import PROTOCOL_VERSION, Connection, VellorinError

__all__ = ["VellorinEnv", "GameProcess", "Connection", "VellorinError", "find_game", "HAVE_GYMNASIUM",
           "PROTOCOL_VERSION"]
