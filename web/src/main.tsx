import { render } from "preact";
import { AppRoot } from "./root/AppRoot";
import "./styles/app.css";

const root = document.getElementById("root");
if (root !== null) render(<AppRoot />, root);
