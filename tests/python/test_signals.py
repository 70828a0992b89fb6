"""A written file leaves the interpreter's own signal handling as it was:
Ctrl-C after tevarin has written an output still raises KeyboardInterrupt."""

import os
import signal

import pytest

import tevarin
from conftest import EXAMPLES


def test_ctrl_c_after_an_output_is_the_interpreters(tmp_path):
    tevarin.reduce(EXAMPLES / "crude-run.csv", output=tmp_path / "run-aet.csv")
    with pytest.raises(KeyboardInterrupt):
        os.kill(os.getpid(), signal.SIGINT)
    assert (tmp_path / "run-aet.csv").stat().st_size > 0
