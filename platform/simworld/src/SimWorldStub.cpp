// filled in by the world implementation
