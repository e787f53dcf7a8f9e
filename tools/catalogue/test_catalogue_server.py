"""Tests of the sample catalogue server, against the server the ctest fixture
started (TAVIMO_CATALOGUE_STATE names its state folder). Standard library only."""

import hashlib
import json
import os
import shutil
import ssl
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request

STATE = os.environ.get("TAVIMO_CATALOGUE_STATE", "")
HERE = os.path.dirname(os.path.abspath(__file__))


def server():
    with open(os.path.join(STATE, "server.json")) as f:
        return json.load(f)


def fetch(path, context=None):
    info = server()
    if context is None:
        context = ssl.create_default_context(cafile=info["ca"])
    try:
        with urllib.request.urlopen(info["url"] + path, context=context, timeout=20) as answer:
            return answer.status, answer.read(), dict(answer.headers)
    except urllib.error.HTTPError as error:
        return error.code, error.read(), dict(error.headers)


def document(path):
    status, body, _ = fetch(path)
    if status != 200:
        raise AssertionError("%s answered %d" % (path, status))
    return json.loads(body.decode("utf-8"))


def set_faults(table):
    path = os.path.join(STATE, "faults.json")
    with open(path + ".tmp", "w") as f:
        json.dump(table, f)
    os.replace(path + ".tmp", path)


class DocumentsTest(unittest.TestCase):
    def test_every_listed_application_has_its_documents_and_icon(self):
        names = document("/official/windows/applicationList.json")["applicationList"]
        self.assertEqual(names, ["DisplayTuner", "ColorSense", "GameBoost", "PanelPilot"])
        root = server()["url"]
        for name in names:
            info = document("/official/windows/%s/applicationInfo.json" % name)
            for key in ("displayName", "description", "iconUrl", "programFilePath",
                        "exeFileName", "downloadUrl", "latestVersion",
                        "installShieldProductCode", "productCode"):
                self.assertIsInstance(info[key], str, key)
            self.assertIsInstance(info["type"], int)
            self.assertIsInstance(info["isSupportAllMonitors"], bool)
            self.assertTrue(info["iconUrl"].startswith(root + "/"), info["iconUrl"])
            self.assertTrue(info["downloadUrl"].startswith(root + "/installers/%s/" % name))
            status, icon, headers = fetch(info["iconUrl"][len(root):])
            self.assertEqual(status, 200)
            self.assertEqual(icon[:4], b"\0\0\1\0")  # ICO header
            if not info["isSupportAllMonitors"]:
                models = document("/official/windows/%s/supportMonitor.json" % name)
                self.assertTrue(all(isinstance(m, str) for m in models["supportMonitor"]))

    def test_installers_are_served_with_their_digests(self):
        root = server()["url"]
        for channel in ("official", "test"):
            names = document("/%s/windows/applicationList.json" % channel)["applicationList"]
            for name in names:
                info = document("/%s/windows/%s/applicationInfo.json" % (channel, name))
                status, body, _ = fetch(info["downloadUrl"][len(root):])
                self.assertEqual(status, 200, info["downloadUrl"])
                if "sha256" in info:
                    self.assertEqual(hashlib.sha256(body).hexdigest(), info["sha256"], name)

    def test_sample_catalogue_cases(self):
        tuner = document("/official/windows/DisplayTuner/applicationInfo.json")
        self.assertTrue(tuner["isSupportAllMonitors"])
        self.assertEqual(tuner["productCode"], "DisplayTuner")
        colour = document("/official/windows/ColorSense/applicationInfo.json")
        self.assertEqual(colour["installShieldProductCode"],
                         "{3F2504E0-4F89-11D3-9A0C-0305E82C3301}")
        self.assertIn("forceUpdateVersion",
                      document("/official/windows/GameBoost/applicationInfo.json"))
        self.assertEqual(document("/official/windows/PanelPilot/supportMonitor.json"),
                         {"supportMonitor": ["KW49W"]})

    def test_explore_and_self_update_documents(self):
        explore = document("/official/explore/exploreContent.json")
        self.assertTrue(explore["posts"] and explore["videos"])
        root = server()["url"]
        for post in explore["posts"]:
            self.assertEqual(fetch(post["imageSource"][len(root):])[0], 200)
        for video in explore["videos"]:
            self.assertEqual(fetch(video["thumbnail"][len(root):])[0], 200)
        update = document("/official/windows/softwareUpdateInfo.json")
        self.assertIn("latestVersion", update)

    def test_requests_are_logged(self):
        fetch("/official/windows/applicationList.json?logged=1")
        with open(os.path.join(STATE, "requests.log")) as f:
            entries = [json.loads(line) for line in f if line.strip()]
        self.assertTrue(any(e["path"] == "/official/windows/applicationList.json" and
                            e["status"] == 200 for e in entries))


class ChannelsTest(unittest.TestCase):
    def test_test_channel_adds_an_application_and_falls_back_to_official(self):
        names = document("/test/windows/applicationList.json")["applicationList"]
        self.assertEqual(names[-1], "BetaLab")
        self.assertEqual(document("/test/windows/ColorSense/applicationInfo.json")["displayName"],
                         "ColorSense")
        self.assertEqual(document("/test/windows/BetaLab/applicationInfo.json")["displayName"],
                         "BetaLab")
        self.assertEqual(fetch("/official/windows/BetaLab/applicationInfo.json")[0], 404)


class FaultsTest(unittest.TestCase):
    """Faults change what every client sees, so this suite has a server of its
    own instead of the fixture's, which the other suites read in parallel."""

    @classmethod
    def setUpClass(cls):
        global STATE
        cls.shared_state = STATE
        cls.own = tempfile.mkdtemp(prefix="catalogue-faults-")
        subprocess.run([sys.executable, os.path.join(HERE, "..", "catalogue_server.py"),
                        "--state-dir", cls.own, "--detach"], check=True,
                       stdout=subprocess.DEVNULL)
        STATE = cls.own

    @classmethod
    def tearDownClass(cls):
        global STATE
        subprocess.run([sys.executable, os.path.join(HERE, "..", "catalogue_server.py"),
                        "--state-dir", cls.own, "--stop"], check=False)
        STATE = cls.shared_state
        shutil.rmtree(cls.own, ignore_errors=True)

    def tearDown(self):
        set_faults({})

    def test_status_html_and_truncation(self):
        set_faults({"/official/windows/GameBoost/*": {"status": 503},
                    "/official/windows/ColorSense/applicationInfo.json": {"html": True},
                    "/official/windows/PanelPilot/applicationInfo.json": {"truncate": 12}})
        status, body, headers = fetch("/official/windows/GameBoost/supportMonitor.json")
        self.assertEqual(status, 503)
        self.assertIn(b"<html>", body)
        status, body, _ = fetch("/official/windows/ColorSense/applicationInfo.json")
        self.assertEqual(status, 200)
        self.assertTrue(body.startswith(b"<html>"))
        with self.assertRaises(Exception):
            fetch("/official/windows/PanelPilot/applicationInfo.json")
        self.assertEqual(fetch("/official/windows/DisplayTuner/applicationInfo.json")[0], 200)

    def test_bounded_stall(self):
        set_faults({"/official/windows/PanelPilot/supportMonitor.json": {"stall": 1}})
        start = time.time()
        self.assertEqual(fetch("/official/windows/PanelPilot/supportMonitor.json")[0], 200)
        self.assertGreaterEqual(time.time() - start, 0.9)

    def open_body(self, path):
        info = server()
        context = ssl.create_default_context(cafile=info["ca"])
        return urllib.request.urlopen(info["url"] + path, context=context, timeout=20)

    def test_endless_body_and_announced_length(self):
        set_faults({"/official/windows/applicationList.json": {"endless": True},
                    "/installers/*": {"announce": 5 * 2 ** 30}})
        with self.open_body("/official/windows/applicationList.json") as answer:
            self.assertIsNone(answer.headers.get("Content-Length"))
            received = 0
            while received < 4 * 2 ** 20:  # far more than the document
                block = answer.read(65536)
                self.assertTrue(block)
                received += len(block)
        root = server()["url"]
        info = document("/official/windows/DisplayTuner/applicationInfo.json")
        with self.open_body(info["downloadUrl"][len(root):]) as answer:
            self.assertEqual(answer.headers.get("Content-Length"), str(5 * 2 ** 30))
        # The server is still there for the next client.
        self.assertEqual(fetch("/official/windows/DisplayTuner/applicationInfo.json")[0], 200)

    def test_trickle_sends_the_body_slowly(self):
        set_faults({"/official/windows/ColorSense/supportMonitor.json": {"trickle": 20}})
        start = time.time()
        with self.open_body("/official/windows/ColorSense/supportMonitor.json") as answer:
            first = answer.read(1)
            self.assertEqual(len(first), 1)
            answer.read(10)
        self.assertGreaterEqual(time.time() - start, 0.4)


class SafetyTest(unittest.TestCase):
    def test_paths_outside_the_tree_are_not_served(self):
        for path in ("/official/windows/../../../catalogue_server.py",
                     "/official/windows/%2e%2e/%2e%2e/%2e%2e/catalogue_server.py",
                     "/installers/../tree/official/windows/applicationList.json"):
            self.assertEqual(fetch(path)[0], 404, path)

    def test_certificate_is_for_the_loopback_address_only(self):
        context = ssl.create_default_context()  # the system's CAs only
        with self.assertRaises(urllib.error.URLError):
            fetch("/official/windows/applicationList.json", context=context)


if __name__ == "__main__":
    unittest.main()
