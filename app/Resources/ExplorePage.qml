import QtQuick

// The maker's posts and videos.
Rectangle {
    id: page
    color: "#f2f2f2"
}
