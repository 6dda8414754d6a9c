#pragma once
// Registers the UI component types for templates: "RectTransform", "Canvas",
// "CanvasScaler", "CanvasGroup", "Image", "Text", "Button". Call once at start-up.
namespace ink {
void RegisterUIComponents();
}
