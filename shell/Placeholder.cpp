// Until the first real file of this folder lands.
