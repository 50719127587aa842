# Libraries behind the platform layers. Only sources in platform/ include their headers.
