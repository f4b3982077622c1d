// The layout engine of the desktop window (filled in by the engine's own modules).
