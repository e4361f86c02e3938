// The bytes that a base64 text stands for.
export function decodeBase64(text) {
    const characters = atob(text);
    const bytes = new Uint8Array(characters.length);
    for (let i = 0; i < characters.length; ++i) {
        bytes[i] = characters.charCodeAt(i);
    }
    return bytes;
}
