"""Writing the generated assets: stable, readable JSON and a record of what was written.

Every file goes through `Output`, which formats JSON the same way on every run (so a
regenerated tree diffs cleanly), and in check mode compares instead of writing.
"""
import json
import math
import os


def num(v):
    """A float rounded for the files: 4 decimals, no negative zero; ints stay ints."""
    if isinstance(v, (bool, int)):
        return v
    r = round(float(v), 4)
    return 0.0 if r == 0 else r


def clean(value):
    """Rounds every float in a JSON-ready value."""
    if isinstance(value, dict):
        return {k: clean(v) for k, v in value.items()}
    if isinstance(value, (list, tuple)):
        return [clean(v) for v in value]
    if isinstance(value, float):
        if math.isnan(value) or math.isinf(value):
            raise ValueError("not a finite number: %r" % value)
        return num(value)
    return value


def _scalar(v):
    return not isinstance(v, (dict, list))


def _inline_ok(v, width):
    text = json.dumps(v, ensure_ascii=False, separators=(", ", ": "))
    return len(text) <= width, text


def dumps(value, indent=0, width=120):
    """JSON with lists of scalars and small objects on one line, the rest indented."""
    pad = "  " * indent
    ok, text = _inline_ok(value, max(30, width - len(pad)))
    if _scalar(value):
        return text
    if ok and (isinstance(value, list) and all(_scalar(v) for v in value)
               or isinstance(value, list) and all(isinstance(v, list) and all(_scalar(x) for x in v) for v in value)
               or isinstance(value, dict) and all(_scalar(v) or isinstance(v, list) and all(_scalar(x) for x in v)
                                                  for v in value.values())):
        return text
    inner = "  " * (indent + 1)
    if isinstance(value, list):
        if not value:
            return "[]"
        items = [inner + dumps(v, indent + 1, width) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    if not value:
        return "{}"
    items = [inner + json.dumps(k, ensure_ascii=False) + ": " + dumps(v, indent + 1, width) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + pad + "}"


class Output:
    """Collects the generated files under the assets root.

    check=True compares with what is on disk and records differences instead of writing.
    """

    def __init__(self, root, check=False):
        self.root = root
        self.check = check
        self.written = []
        self.stale = []

    def _put(self, rel, data):
        path = os.path.join(self.root, rel)
        self.written.append(rel)
        old = None
        if os.path.exists(path):
            with open(path, "rb") as f:
                old = f.read()
        if old == data:
            return
        if self.check:
            self.stale.append(rel)
            return
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    def json(self, rel, value):
        self._put(rel, (dumps(clean(value)) + "\n").encode("utf-8"))

    def text(self, rel, text):
        self._put(rel, text.encode("utf-8"))

    def binary(self, rel, data):
        self._put(rel, data)
