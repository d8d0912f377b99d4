"""Small standard-library helpers the asset generators share: PNG, WAV and glTF writers,
a raster canvas, a bitmap font, rotation maths and sound synthesis."""
