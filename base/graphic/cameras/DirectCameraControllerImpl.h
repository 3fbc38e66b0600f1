#pragma once
// The camera that follows the player: which game object it rides with (the interactor, at one of
// its nodes), which object it looks at, and whether the player's mouse and keys steer it. This
// holds what the game's states set; walking, flying, turning and zooming come with the steering.
#include <cstdint>
#include <string>

class DirectCameraControllerImpl
{
public:
    DirectCameraControllerImpl() = default;
    ~DirectCameraControllerImpl();
    DirectCameraControllerImpl(const DirectCameraControllerImpl&) = delete;
    DirectCameraControllerImpl& operator=(const DirectCameraControllerImpl&) = delete;

    // The object the camera follows (0: none) and the node of it (empty: its root).
    void SetInteractor(std::uint32_t objectId, const std::string& nodeName);
    // The object the camera looks at (0: none) and its node (empty: its root).
    void SetLookAt(const std::string& nodeName, std::uint32_t objectId);

    std::uint32_t GetInteractorId() const { return m_interactorId; }
    const std::string& GetInteractorNode() const { return m_interactorNode; }
    std::uint32_t GetLookAtId() const { return m_lookAtId; }
    const std::string& GetLookAtNode() const { return m_lookAtNode; }

    // Whether the player's input steers the camera (off on the login screen).
    bool inputEnabled = true;

private:
    std::uint32_t m_interactorId = 0;
    std::string m_interactorNode;
    std::uint32_t m_lookAtId = 0;
    std::string m_lookAtNode;
};

// The controller singleton: made on first use and deleted by the shutdown registry.
DirectCameraControllerImpl* DIRECTCAMERACONTROLLER();
