import QtQuick
import QtTest
import Controller 1.0

// The base of every case: the fakes start afresh, any message logged during
// the case fails it, and so does any warning of the QML engine since the last
// case (the first case also fails on warnings of the file's own loading).
// Cases use setUp() and tearDown() instead of init() and cleanup().
TestCase {
    id: testCase
    when: windowShown

    function setUp() {}
    function tearDown() {}

    function init() {
        // Every message but the offscreen platform's note on size hints.
        failOnWarning(/^(?!This plugin does not support propagateSizeHints).*/)
        Controller.fakeReset()
        setUp()
    }

    function cleanup() {
        tearDown()
        compare(Controller.fakeTakeWarnings(), [], "QML warnings")
    }

    // The calls recorded by the fakes since the last check, then forgets them.
    function takeCalls() {
        var calls = Controller.fakeCalls()
        Controller.fakeClearCalls()
        return calls
    }
}
