document.getElementById("root").textContent = "hola";
